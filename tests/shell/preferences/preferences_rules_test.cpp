// Dependent rows, the derived colour-correction switch and the main window refresh.
#include <gtest/gtest.h>

#include <string>

#include "shell/preferences/core/preferences_rules.h"

namespace rv {
namespace {

// Whether target is on when governor holds value, over every rule that names it.
bool TargetOn(const std::string& governor, int value, const std::string& target) {
  // Two flags are needed because a target no rule mentions would otherwise look like one that is
  // off, and a misspelt name would pass every case that expects false.
  bool named = false, on = false;
  for (const DependentRule& rule : DependentRules()) {
    if (rule.governor != governor) continue;
    for (const std::string& t : rule.targets) {
      if (t != target) continue;
      named = true;
      // When several rules of the governor name the target, the last one in table order decides.
      on = RuleOn(rule, value);
    }
  }
  // A non-fatal check, since the function has to return a value; the message names the pair that
  // has no rule.
  EXPECT_TRUE(named) << governor << " does not govern " << target;
  return on;
}

TEST(DependentRulesTest, RawLoadAs) {
  // index, header size / width / height enabled, tone mapping enabled, brightness, preview rows
  const struct {
    int index;
    bool sizes, tone, brightness, preview;
  } cases[] = {{0, false, false, true, true},  {1, true, false, false, false}, {2, true, false, false, false},
               {3, false, false, true, false}, {4, false, true, false, false}, {5, false, true, false, false},
               {-1, false, false, false, false}};
  // Every target is checked at every index, so a rule that switches a row on at one index too many
  // fails as well; index -1 turns all of them off.
  for (const auto& c : cases) {
    for (const char* field : {"RawHeaderSize", "RawImageWidth", "RawImageHeight"})
      EXPECT_EQ(TargetOn("RawLoadAs", c.index, field), c.sizes) << c.index << " " << field;
    EXPECT_EQ(TargetOn("RawLoadAs", c.index, "RawToneMapping"), c.tone) << c.index;
    EXPECT_EQ(TargetOn("RawLoadAs", c.index, "RawBrightness"), c.brightness) << c.index;
    // This row has no column in the table: it is on for 0, 3, 4 and 5 and off for 1, 2 and -1, so
    // among the real indexes it is the opposite of the size fields.
    EXPECT_EQ(TargetOn("RawLoadAs", c.index, "RawLook"), c.index == 0 || c.index >= 3) << c.index;
    for (const char* field : {"PreviewMinSize", "PreviewCopy"})
      EXPECT_EQ(TargetOn("RawLoadAs", c.index, field), c.preview) << c.index << " " << field;
  }
}

TEST(DependentRulesTest, ChecksListsAndSubPanels) {
  // Check boxes use 0 and 1, but a list governor can be on for one value only: DoWatermark shows
  // the text panel at 1, the image panel at 2 and neither at 0, and CustomTimestamp needs
  // FileTimestamp to be 2, not merely non-zero.
  const struct {
    const char* governor;
    int value;
    const char* target;
    bool on;
  } cases[] = {
      {"DoImageRotation", 0, "ImageRotationBackColor", false},
      {"DoImageRotation", 1, "ImageRotationType", true},
      {"DoImageResize", 0, "KeepAspectRatio", false},
      {"DoImageResize", 1, "ImageResizeAlgorithm", true},
      {"DoImageThreshold", 1, "ImageThreshold", true},
      {"DoImageDither", 0, "ImageDitherAlgorithm", false},
      {"DoFrame", 0, kFrameSolidPanel, false},
      {"DoFrame", 1, kFrameSolidPanel, true},
      {"DoWatermark", 1, kTextWatermarkPanel, true},
      {"DoWatermark", 1, kImageWatermarkPanel, false},
      {"DoWatermark", 2, kTextWatermarkPanel, false},
      {"DoWatermark", 2, kImageWatermarkPanel, true},
      {"DoWatermark", 0, kTextWatermarkPanel, false},
      {"DoWatermark", 0, kImageWatermarkPanel, false},
      {"TextSize", 0, "TextScale", false},
      {"TextSize", 1, "TextScale", true},
      {"ImageSize", 0, "ImageScale", false},
      {"FileTimestamp", 1, "CustomTimestamp", false},
      {"FileTimestamp", 2, "CustomTimestamp", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TargetOn(c.governor, c.value, c.target), c.on) << c.governor << "=" << c.value << " " << c.target;
}

TEST(ColorCorrectionTest, AnyAdjustmentTurnsItOn) {
  // Neutral is 0 for brightness, contrast and invert but 1.0 for gamma. Each further case moves a
  // single value, in either direction for gamma, so one adjustment alone must be enough; a
  // negative brightness such as -30 counts too.
  const struct {
    int brightness, contrast;
    float gamma;
    int invert;
    bool on;
  } cases[] = {{0, 0, 1.0f, 0, false},  {0, 0, 1.01f, 0, true}, {-30, 0, 1.0f, 0, true},
               {0, 5, 1.0f, 0, true},   {0, 0, 1.0f, 1, true},  {0, 0, 0.99f, 0, true}};
  for (const auto& c : cases) {
    Settings s;
    s.ImageBrightness = c.brightness;
    s.ImageContrast = c.contrast;
    s.ImageGamma = c.gamma;
    s.ImageInvert = static_cast<int8_t>(c.invert);
    EXPECT_EQ(NeedsColorCorrection(s), c.on) << c.brightness << " " << c.contrast << " " << c.gamma;
  }
}

TEST(InterfaceRefreshTest, ThemeWinsOverSize) {
  // The expected number is the code that TakeInterfaceRefresh decodes in the next test: 1 rebuilds
  // everything, 2 the tool bar, 0 nothing. With both the theme and the size changed the answer is
  // 1, because the full rebuild is the wider of the two.
  const struct {
    int current, dialogSize, size;
    const char *dialogTheme, *theme;
    int expected;
  } cases[] = {
      {0, 2, 2, "handdrawn", "handdrawn", 0},
      {0, 1, 2, "handdrawn", "handdrawn", 2},
      {0, 2, 2, "flat", "handdrawn", 1},
      {0, 1, 2, "flat", "handdrawn", 1},
      {0, 2, 2, "Handdrawn", "handdrawn", 1},  // exact comparison
      {0, 2, 2, "", "handdrawn", 1},           // no theme installed stores an empty key
      {1, 1, 2, "handdrawn", "handdrawn", 2},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InterfaceRefreshAfter(c.current, c.dialogSize, c.size, c.dialogTheme, c.theme), c.expected)
        << c.dialogSize << " " << c.dialogTheme;
}

TEST(InterfaceRefreshTest, TakeResetsTheWindowField) {
  // Taking the refresh both translates the number and sets the field back to 0, so one request
  // leads to one rebuild and a second take would find None.
  const struct {
    int32_t refresh;
    InterfaceRebuild rebuild;
  } cases[] = {{0, InterfaceRebuild::None}, {1, InterfaceRebuild::Everything}, {2, InterfaceRebuild::ToolBar}};
  for (const auto& c : cases) {
    shell::WindowState window;
    window.InterfaceRefresh = c.refresh;
    EXPECT_EQ(TakeInterfaceRefresh(window), c.rebuild) << c.refresh;
    EXPECT_EQ(window.InterfaceRefresh, 0);
  }
}

TEST(InterfaceRefreshTest, HistoryRebuiltWhenItsLengthDiffers) {
  Settings s;
  // The first argument is compared with this setting for equality, so a history that is too long
  // needs a rebuild just as one that is too short does.
  s.OutFoldersNumber = 5;
  EXPECT_FALSE(HistoryNeedsRebuild(5, s));
  EXPECT_TRUE(HistoryNeedsRebuild(4, s));
  EXPECT_TRUE(HistoryNeedsRebuild(6, s));
}

}  // namespace
}  // namespace rv
