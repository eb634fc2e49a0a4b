// ResetSettings.
#include <gtest/gtest.h>

#include <string>

#include "settings/settings.h"

namespace rv {
namespace {

// Restores the desktop size that the other tests expect.
class ResetTest : public ::testing::Test {
 protected:
  // Desktop() returns a reference to state shared by the whole process, and the cases overwrite
  // it. TearDown also runs after a failed ASSERT, so the old size comes back either way.
  void TearDown() override { Desktop() = saved_; }
  // Read while the fixture is built, which happens anew for each test and before its body changes
  // the size.
  DesktopSize saved_ = Desktop();
};

struct ResetCase {
  bool commandLine;
  int desktopWidth;
  int desktopHeight;
  const char* field;
  const char* expected;  // FieldText of the field
};

TEST_F(ResetTest, Cases) {
  // A position is half the free space if the desktop is strictly larger than the window, otherwise
  // 100. At width 511 the result is (511 - 510) / 2 = 0 and stays 0, so the fallback depends on
  // the comparison and not on a zero result. At height 1081, 821 / 2 drops to 410.
  const ResetCase cases[] = {
      {true, 1920, 1080, "KeepAspectRatio", "0"},
      {false, 1920, 1080, "KeepAspectRatio", "1"},
      {false, 1920, 1080, "WindowX", "705"},   // (1920 - 510) / 2
      {false, 1920, 1080, "WindowY", "410"},   // (1080 - 260) / 2
      {false, 1921, 1081, "WindowX", "705"},   // fraction dropped
      {false, 1921, 1081, "WindowY", "410"},
      {false, 500, 1080, "WindowX", "100"},    // narrower than the window
      {false, 510, 1080, "WindowX", "100"},    // not wider
      {false, 511, 1080, "WindowX", "0"},
      {false, 1920, 259, "WindowY", "100"},
      {true, 1920, 1080, "WindowX", "705"},    // the command line changes only KeepAspectRatio
      {true, 1920, 1080, "ImageGamma", "1.000000"},
      {false, 1920, 1080, "WindowWidth", "510"},
      {false, 1920, 1080, "WindowHeight", "260"},
      {false, 1920, 1080, "InputFormat", "raw"},
      {false, 1920, 1080, "OutputFormat", "jpg"},
      {false, 1920, 1080, "Cfg", "19"},
      {false, 1920, 1080, "JpgQuality", "95"},
      {false, 1920, 1080, "FilenameMask", "%filename%.%ext%"},
      {false, 1920, 1080, "CsvDelimiter", ","},
      {false, 1920, 1080, "TextPosition", "8"},
      {false, 1920, 1080, "BackOpacity", "1"},
      {false, 1920, 1080, "KeepSubfolders", "1"},
      {false, 1920, 1080, "RawToneMapping", "2"},
  };
  for (const ResetCase& c : cases) {
    // The size must be in place before ResetSettings, which works out the window position from it.
    Desktop() = DesktopSize{c.desktopWidth, c.desktopHeight};
    Settings s;
    ResetSettings(s, c.commandLine);
    const FieldRow* row = FindField(c.field);
    // A field name missing from the table stops the test here, before the row is dereferenced.
    ASSERT_NE(row, nullptr) << c.field;
    EXPECT_EQ(FieldText(s, *row), c.expected)
        << c.field << " commandLine=" << c.commandLine << " desktop " << c.desktopWidth << "x"
        << c.desktopHeight;
  }
}

TEST_F(ResetTest, GammaIsExactlyOneAndTheOnlyFloat) {
  Settings s;
  ResetSettings(s, true);
  // An exact comparison is sound because 1.0f has an exact binary form; the text "1.000000" in the
  // cases could hide a small difference.
  EXPECT_EQ(s.ImageGamma, 1.0f);
  int floats = 0;
  // The comparison adds 1 for a float row and 0 for others.
  for (const FieldRow& row : SettingsTable()) floats += row.type == FieldType::F32;
  EXPECT_EQ(floats, 1);
}

TEST_F(ResetTest, ProgramFieldsUntouchedAndNowIsSet) {
  Settings s;
  // These four get values that stand out, so a reset that touched them would show.
  s.ConfigPath = "/some/config.ini";
  s.InstanceMutex = 7;
  s.MenuBarHeight = 20;
  s.PanelRowHeight = 30;
  // The clock can move on during the reset, so the two dates are checked against a reading on each
  // side instead of for equality.
  const int32_t before = LocalNow();
  ResetSettings(s, false);
  const int32_t after = LocalNow();
  EXPECT_EQ(s.ConfigPath, "/some/config.ini");
  EXPECT_EQ(s.InstanceMutex, 7);
  EXPECT_EQ(s.MenuBarHeight, 20);
  EXPECT_EQ(s.PanelRowHeight, 30);
  EXPECT_GE(s.UpdateDate, before);
  EXPECT_LE(s.UpdateDate, after);
  EXPECT_GE(s.CustomTimestamp, before);
  EXPECT_LE(s.CustomTimestamp, after);
}

}  // namespace
}  // namespace rv
