/*
 * Turns two typed extensions into the address of a finder page. ReadFinderExtensions cleans both
 * fields into the WindowState, and FinderPageAddress builds the path from what is stored there.
 * Call them in that order and use the address only after a true result, since an empty extension
 * is not checked again.
 */
#include "shell/core/finder.h"

#include "shell/core/site_pages.h"
#include "text/strings.h"

namespace rv::shell {

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The first n characters of UTF-8 text (a field may hold more than ASCII).
std::string_view FirstCharacters(std::string_view text, std::size_t n) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsContinuationByte(text[i])) continue;
    if (count++ == n) return text.substr(0, i);
  }
  return text;
}

}  // namespace

std::string KeepAlphanumeric(std::string_view text) {
  std::string kept;
  for (const char c : text)
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) kept += c;
  return kept;
}

std::string CleanFinderExtension(std::string_view text) {
  // The cut comes before the cleaning, so dropped characters use up the limit: ".JPG" spends one
  // of its 12 on the dot and gives "jpg".
  return KeepAlphanumeric(AsciiLower(FirstCharacters(text, kFinderExtensionLength)));
}

bool ReadFinderExtensions(std::string_view from, std::string_view to, WindowState& window) {
  window.CustomFromExtension = CleanFinderExtension(from);
  window.CustomToExtension = CleanFinderExtension(to);
  return !window.CustomFromExtension.empty() && !window.CustomToExtension.empty();
}

std::string FinderPageAddress(const WindowState& window) {
  return SitePage("/find/" + window.CustomFromExtension + "-" + window.CustomToExtension + "/");
}

}  // namespace rv::shell
