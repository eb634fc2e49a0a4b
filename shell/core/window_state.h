#pragma once
// What the window keeps between its dialogs. No conversion run reads it.
#include <cstdint>
#include <string>

namespace rv::shell {

struct WindowState {
  int32_t InterfaceRefresh = 0;  // 0 nothing pending, 1 theme changed, 2 interface size changed
  int8_t PreferencesTab = 0;     // the page the preferences dialog opens on
  std::string CustomFromExtension;  // the pair typed in the converter finder
  std::string CustomToExtension;
};

extern WindowState gWindow;

// What New and the window's start do besides ResetConversionJob: nothing pending, the first
// preferences page; the finder's pair keeps its values.
void ResetWindowState(WindowState& w = gWindow);

}  // namespace rv::shell
