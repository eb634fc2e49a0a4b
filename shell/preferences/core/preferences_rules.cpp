/*
 * Keeps the dependencies between preference rows as a table and turns setting values into
 * decisions. RuleOn tests one rule against the current value of its governor. The interface
 * refresh takes two steps: InterfaceRefreshAfter computes a code, and TakeInterfaceRefresh turns
 * the code found in the window state into a rebuild and clears it.
 */
#include "shell/preferences/core/preferences_rules.h"

#include <algorithm>

#include "formats/keywords.h"

namespace rv {

// One governor may have several rules, as RawLoadAs does, and each is tested by itself. No target
// occurs in two rules, so their order does not matter; a second rule for the same target would
// make the outcome depend on it.
const std::vector<DependentRule>& DependentRules() {
  using enum RuleEffect;
  static const std::vector<DependentRule> rules{
      {"DoImageRotation", Enable, {"ImageRotationType", "ImageRotation", "ImageRotationBackColor"}, {1}},
      {"DoImageResize", Enable,
       {"ImageWidth", "ImageHeight", "KeepAspectRatio", "ImageResizeType", "ImageResizeAlgorithm"}, {1}},
      {"DoImageThreshold", Enable, {"ImageThreshold"}, {1}},
      {"DoImageDither", Enable, {"ImageDitherAlgorithm"}, {1}},
      {"DoFrame", Show, {kFrameSolidPanel}, {kFrameSolid}},
      {"DoWatermark", Show, {kTextWatermarkPanel}, {kWatermarkText}},
      {"DoWatermark", Show, {kImageWatermarkPanel}, {kWatermarkImage}},
      {"TextSize", Show, {"TextScale"}, {1}},
      {"ImageSize", Show, {"ImageScale"}, {1}},
      {"FileTimestamp", Enable, {"CustomTimestamp"}, {kTimestampCustom}},
      // RAW "Load As": the headerless sizes for RGB8 / RGB16, tone mapping for the 48-bit modes.
      {"RawLoadAs", Enable, {"RawHeaderSize", "RawImageWidth", "RawImageHeight"}, {kRawLoadAs8, kRawLoadAs16}},
      {"RawLoadAs", Enable, {"RawToneMapping"}, {kRawLoadAs48HS, kRawLoadAs48}},
      // The white point applies to every 24-bit decode, the preview choices to AUTO.
      {"RawLoadAs", Enable, {"RawBrightness"}, {kRawLoadAsAuto, kRawLoadAs24}},
      // The look applies wherever the RAW image is decoded.
      {"RawLoadAs", Enable, {"RawLook"}, {kRawLoadAsAuto, kRawLoadAs24, kRawLoadAs48HS, kRawLoadAs48}},
      {"RawLoadAs", Enable, {"PreviewMinSize", "PreviewCopy"}, {kRawLoadAsAuto}},
  };
  return rules;
}

bool RuleOn(const DependentRule& rule, int governorValue) {
  return std::ranges::find(rule.onFor, governorValue) != rule.onFor.end();
}

// The gamma test is exact: 1.001 counts as a correction although GammaText would show it as 1.00.
bool NeedsColorCorrection(const Settings& s) {
  return s.ImageBrightness != 0 || s.ImageContrast != 0 || s.ImageGamma != 1.0f || s.ImageInvert != 0;
}

int32_t InterfaceRefreshAfter(int32_t current, int32_t dialogSize, int32_t settingsSize,
                              std::string_view dialogTheme, std::string_view settingsTheme) {
  if (dialogSize != settingsSize) current = 2;
  // Tested last so that a new theme wins over a new size: when both differ, the 2 just set becomes
  // 1.
  if (dialogTheme != settingsTheme) current = 1;
  return current;
}

InterfaceRebuild TakeInterfaceRefresh(shell::WindowState& window) {
  InterfaceRebuild rebuild = window.InterfaceRefresh == 2   ? InterfaceRebuild::ToolBar
                             : window.InterfaceRefresh == 1 ? InterfaceRebuild::Everything
                                                            : InterfaceRebuild::None;
  // Cleared once the code is taken, so a second call returns None.
  if (rebuild != InterfaceRebuild::None) window.InterfaceRefresh = 0;
  return rebuild;
}

bool HistoryNeedsRebuild(std::size_t entries, const Settings& s) {
  // The cast keeps the comparison signed; otherwise a negative setting would turn into a huge
  // unsigned number.
  return static_cast<int64_t>(entries) != s.OutFoldersNumber;
}

}  // namespace rv
