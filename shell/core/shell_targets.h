#pragma once
// The main window's list contents and shell targets, without the toolkit.
#include <string>
#include <vector>

#include "settings/settings.h"

namespace rv::shell {

// OutputFormatList as StartMainWindow fills it: one item per non-empty entry of
// PrimaryOutputExtensions.
struct FormatItem {
  std::string text;  // "JPG (description)"
  int data = 0;      // index in PrimaryOutputExtensions
};
struct FormatListContent {
  std::vector<FormatItem> items;
  int selected = 0;  // the item whose extension is Settings.OutputFormat, else 0
};
FormatListContent OutputFormatListContent(const Settings& s);
// The extension an item's data stands for ("" outside the list).
std::string OutputExtensionOfData(int data);

// The targets of the Help commands. The manual is ManualPath() of shell/core/data_folder.h:
// velinx.html in the data folder, plain HTML so that any browser the desktop opens shows it.
std::string FeedbackTarget();                              // mailto:...?subject=Rawvelin 3.2 Feedback
std::string HomepageTarget();

// The one-line legal notice of control 11.
std::string LegalNotice();

}  // namespace rv::shell
