// Text and number conversions of the preferences dialog.
#include <gtest/gtest.h>

#include <string>

#include "shell/preferences/core/preferences_values.h"

namespace rv {
namespace {

TEST(ColorNameTest, NamedValuesAndTheRest) {
  // The lookup ignores case, so ff8000 is still Orange. Other values are shown in upper case
  // behind a fixed prefix, and their length is not checked: FFF stays FFF.
  const struct {
    const char* value;
    const char* name;
  } cases[] = {
      {"000000", "Black"}, {"ff8000", "Orange"}, {"8000FF", "Violet"},   {"804000", "Brown"},
      {"1A2B3C", "Color #1A2B3C"}, {"1a2b3c", "Color #1A2B3C"}, {"FFF", "Color #FFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(ColorName(c.value), c.name) << c.value;
  // Pins the size of the table, so adding or removing a named colour has to be reflected here.
  EXPECT_EQ(NamedColors().size(), 19u);
}

TEST(SanitizeTextTest, TrimsBlanksThenDropsControlCharacters) {
  // The trim takes spaces only, while a tab counts as a control character. For the third case the
  // trim removes the outer spaces and the second step the tab, which leaves (c) Me; swapping the
  // steps would change the result for the fifth.
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {"  \t(c) Me  ", "(c) Me"},
      {"a\tb\r\nc", "abc"},
      {" \t x", " x"},  // the blank after the tab is inside once the ends are trimmed
      {"%filename%.%ext%", "%filename%.%ext%"},
  };
  for (const auto& c : cases) EXPECT_EQ(SanitizeText(c.in), c.out) << '"' << c.in << '"';
}

TEST(SplitListTest, FieldsTrimmedInOrder) {
  EXPECT_EQ(SplitList(" Arial , Tahoma,Verdana "), (std::vector<std::string>{"Arial", "Tahoma", "Verdana"}));
  // An empty text gives one empty field, not an empty list, so callers have to cope with an empty
  // entry.
  EXPECT_EQ(SplitList(""), (std::vector<std::string>{""}));
}

TEST(LeadingIntegerTest, ReadsTheNumberAtTheStart) {
  // Leading blanks are skipped, but a sign must be followed directly by its digits, so "- 3" gives
  // 0. Numbers too large for 32 bits stop at the nearest limit; the lowest is written as a
  // subtraction because 2147483648 does not fit an int.
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {{"42", 42},  {"  -7x", -7}, {"+5", 5}, {"abc", 0}, {"", 0},
               {"- 3", 0},  {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}};
  for (const auto& c : cases) EXPECT_EQ(LeadingInteger(c.text), c.value) << c.text;
}

TEST(SpinTextTest, ClampsAndRewrites) {
  // Both bounds are inclusive. rewrite says whether the text in the field must be replaced by the
  // value: "12x" reads as 12, which is in range, but the stray letter still forces a rewrite. An
  // empty text counts as 0 and is then clamped, giving 1 for the range 1 to 50.
  const struct {
    const char* text;
    int32_t lo, hi;
    int32_t value;
    bool rewrite;
  } cases[] = {
      {"75", 1, 50, 50, true},
      {"abc", 1, 50, 1, true},       // letters give the lower bound
      {"150", 1, 100, 100, true},
      {"7", 1, 50, 7, false},
      {"12x", 0, 360, 12, true},
      {"-30", -100, 100, -30, false},
      {"-300", -100, 100, -100, true},
      {"", 1, 50, 1, false},         // still typing: the text stays, the value is clamped
      {"-", -100, 100, 0, false},
      {"0", 1, 255, 1, true},
  };
  for (const auto& c : cases) {
    SpinText r = ReadSpinText(c.text, c.lo, c.hi);
    EXPECT_EQ(r.value, c.value) << c.text;
    EXPECT_EQ(r.rewrite, c.rewrite) << c.text;
  }
}

TEST(GammaTest, SettingToSpinAndText) {
  // The spin control works in hundredths within 1 to 999, so 2.2 becomes 220, while 0.0 and 50.0
  // are pulled to the ends.
  EXPECT_EQ(GammaSpinValue(2.2f), 220);
  EXPECT_EQ(GammaSpinValue(1.0f), 100);
  EXPECT_EQ(GammaSpinValue(0.0f), 1);
  EXPECT_EQ(GammaSpinValue(50.0f), 999);
  EXPECT_EQ(GammaText(220), "2.20");
  EXPECT_EQ(GammaText(100), "1.00");
  EXPECT_EQ(GammaText(1), "0.01");
  EXPECT_EQ(GammaText(999), "9.99");
}

TEST(GammaTest, TypedText) {
  // The value is again in hundredths: "12" would be 1200 and is clamped to 999. Text with up to
  // two decimals is left as typed, so "2.2" is not turned into "2.20" under the user's hands, but
  // a third decimal cannot be kept: "2.234" becomes 223 and is rewritten.
  const struct {
    const char* text;
    int32_t value;
    bool rewrite;
  } cases[] = {
      {"0", 1, true},       {"12", 999, true},   {"2.2", 220, false}, {"2.20", 220, false},
      {"2", 200, false},    {"2.234", 223, true}, {"1.005", 100, true}, {"abc", 1, true},
      {"", 1, false},       {"-1", 1, true},     {" 1.5", 150, true}, {"1.5x", 150, true},
  };
  for (const auto& c : cases) {
    SpinText r = ReadGammaText(c.text);
    EXPECT_EQ(r.value, c.value) << c.text;
    EXPECT_EQ(r.rewrite, c.rewrite) << c.text;
  }
}

TEST(LocalStampTest, SecondsAreCountedWithoutAZone) {
  // One day, one hour, two minutes and five seconds after the start of 1970, hence 2 January,
  // 01:02:05.
  LocalStamp s = StampFromSeconds(86400 + 3600 + 120 + 5);
  EXPECT_EQ((std::vector<int>{s.year, s.month, s.day, s.hour, s.minute, s.second}),
            (std::vector<int>{1970, 1, 2, 1, 2, 5}));
  for (int32_t seconds : {0, 1700000000, 2147483647})
    EXPECT_EQ(SecondsFromStamp(StampFromSeconds(seconds)), seconds);
  // A date beyond the 32-bit range gives the largest value instead of wrapping to a negative one.
  EXPECT_EQ(SecondsFromStamp({2100, 1, 1, 0, 0, 0}), 2147483647);
}

TEST(LocalStampTest, TheFieldShowsAndReadsYearMonthDayHourMinute) {
  const int32_t stored = 1700000123;  // 2023/11/14 22:15:23
  EXPECT_EQ(StampText(stored), "2023/11/14 22:15");
  EXPECT_EQ(StampText(0), "1970/01/01 00:00");
  // Seconds default to 0 because the field has no place for them.
  const auto at = [](int y, int mo, int d, int h, int mi, int s = 0) { return SecondsFromStamp({y, mo, d, h, mi, s}); };
  struct Case {
    const char* text;
    std::optional<int32_t> seconds;
  };
  // Each number is clamped by itself, so the year 3000 becomes 2038 while its month, day and time
  // stay. A text without the time part, or an empty one, gives no value at all rather than a
  // guess.
  const Case cases[] = {
      {"2023/11/14 22:15", stored},  // the same minute keeps its seconds
      {"2026/12/21 11:48", at(2026, 12, 21, 11, 48)},
      {"2026/1/2 3:4", at(2026, 1, 2, 3, 4)},
      {"2026/13/32 25:61", at(2026, 12, 31, 23, 59)},  // each number clamped
      {"2023/02/31 10:00", at(2023, 2, 28, 10, 0)},     // to the month's last day
      {"2024/02/31 10:00", at(2024, 2, 29, 10, 0)},
      {"3000/01/01 00:00", at(2038, 1, 1, 0, 0)},
      {"12/03/04 05:06", at(2012, 3, 4, 5, 6)},  // a two-digit year is this century's
      {"0/1/1 0:0", at(2000, 1, 1, 0, 0)},
      {"2026/12/21", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadStampText(c.text, stored), c.seconds) << c.text;
}

}  // namespace
}  // namespace rv
