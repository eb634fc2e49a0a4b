#pragma once
// What the preferences dialog decides, free of the toolkit: which rows a list or check box
// enables or shows, the derived colour-correction switch, and what the main window rebuilds.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/core/window_state.h"
#include "settings/settings.h"

namespace rv {

enum class RuleEffect : uint8_t { Enable, Show };

// Targets are settings fields (the label and every control of that row) or sub-panel names.
struct DependentRule {
  const char* governor;              // field of the governing list or check box
  RuleEffect effect;
  std::vector<std::string> targets;
  std::vector<int> onFor;            // governor values (list index, 1 = ticked) that turn them on
};
const std::vector<DependentRule>& DependentRules();
// A list without a selection reports -1, which turns every target off.
bool RuleOn(const DependentRule& rule, int governorValue);

// Sub-panels of the Frame and Watermark pages, as rule targets.
inline constexpr const char* kFrameSolidPanel = "frame-solid";
inline constexpr const char* kTextWatermarkPanel = "watermark-text";
inline constexpr const char* kImageWatermarkPanel = "watermark-image";

// DoImageColorCorrection as OK derives it from the stored adjustment values.
bool NeedsColorCorrection(const Settings& s);

// InterfaceRefresh after comparing the dialog's icon size and theme with the settings: 2 when
// only the size differs, 1 when the theme differs, else current.
int32_t InterfaceRefreshAfter(int32_t current, int32_t dialogSize, int32_t settingsSize,
                              std::string_view dialogTheme, std::string_view settingsTheme);

enum class InterfaceRebuild : uint8_t { None, ToolBar, Everything };
// What the main window rebuilds after the dialog (toolbar pictures at the new size only, or
// all theme pictures, menus, toolbar and buttons); resets window.InterfaceRefresh to 0.
InterfaceRebuild TakeInterfaceRefresh(shell::WindowState& window = shell::gWindow);
// The output-folder history list is rebuilt when its length differs from OutFoldersNumber.
bool HistoryNeedsRebuild(std::size_t entries, const Settings& s = gSettings);

}  // namespace rv
