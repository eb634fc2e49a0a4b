// List contents and shell targets of the main window.
#include "shell/core/shell_targets.h"

#include "formats/format_tables.h"
#include "formats/product.h"
#include "product_data.h"
#include "text/strings.h"

namespace rv::shell {

// Empty extensions are skipped, so an item's position can differ from its data. With jpg, "", png,
// the png item is at position 1 but carries data 2; selected counts positions in items.
FormatListContent OutputFormatListContent(const Settings& s) {
  FormatListContent content;
  const auto& outputs = PrimaryOutputExtensions();
  for (size_t i = 0; i < outputs.size(); ++i) {
    const std::string& ext = outputs[i];
    if (ext.empty()) continue;
    std::string text = AsciiUpper(ext);
    const FormatEntry* entry = OutputFormatTable().Find(ext);
    text += " (" + (entry ? entry->Description : std::string()) + ")";
    if (ext == s.OutputFormat) content.selected = static_cast<int>(content.items.size());
    content.items.push_back({text, static_cast<int>(i)});
  }
  return content;
}

// Takes the data of an item, not its position in the list. Negative values are rejected before the
// cast, which would turn them into huge indexes.
std::string OutputExtensionOfData(int data) {
  const auto& outputs = PrimaryOutputExtensions();
  if (data < 0 || static_cast<size_t>(data) >= outputs.size()) return {};
  return outputs[static_cast<size_t>(data)];
}

std::string FeedbackTarget() {
  return std::string("mailto:") + product::kSupportMail + "?subject=" + ProgramTitle() + " Feedback";
}

std::string HomepageTarget() { return product::kHomepage; }

std::string LegalNotice() { return product::kCopyright; }

}  // namespace rv::shell
