// The shared string helpers: the edges their callers rely on.
#include "text/strings.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

// The bytes C3 84 and C3 A4 are UTF-8 for a capital and a small a-umlaut, and must pass through
// untouched. '@' and '[' are the neighbours of 'A' and 'Z'.
TEST(Strings, CaseChangesOnlyAsciiLetters) {
  EXPECT_EQ(AsciiLower("A\xC3\x84Z-1"), "a\xC3\x84z-1");
  EXPECT_EQ(AsciiUpper("a\xC3\xA4z_"), "A\xC3\xA4Z_");
  EXPECT_EQ(AsciiLower('@'), '@');
  EXPECT_EQ(AsciiUpper('['), '[');
}

TEST(Strings, EqualNoCase) {
  EXPECT_TRUE(EqualNoCase("Infinity", "iNFINITY"));
  EXPECT_FALSE(EqualNoCase("tab", "tabs"));  // a prefix is not equal
  // The second bytes differ by 0x20, just as ASCII cases do, so a careless bit mask would call
  // them equal.
  EXPECT_FALSE(EqualNoCase("\xC3\x84", "\xC3\xA4"));
  EXPECT_TRUE(EqualNoCase("", ""));
}

TEST(Strings, TrimBlanksRemovesSpacesOnly) {
  EXPECT_EQ(TrimBlanks("  a b  "), "a b");
  EXPECT_EQ(TrimBlanks("\ta\t"), "\ta\t");
  EXPECT_EQ(TrimBlanks("   "), "");
  EXPECT_EQ(TrimBlanksView(" x"), "x");
}

struct ExtensionCase {
  const char* path;
  const char* want;
};

// Dots in folder names do not count, and the last dot of the file name decides: "a.b.NeF" gives
// "nef". Unlike std::filesystem, ".hidden" has the extension "hidden".
TEST(Strings, LowerExtensionReadsTheFileNamePart) {
  const ExtensionCase cases[] = {
      {"/card/IMG_1.CR2", "cr2"}, {"a.b.NeF", "nef"},     {"/photos.d/readme", ""},
      {"noext", ""},              {"trailing.", ""},      {".hidden", "hidden"},
      {"/x/\xC3\x84.DNG", "dng"}, {"dir.v2/f.Tar.GZ", "gz"},
  };
  for (const auto& c : cases) EXPECT_EQ(LowerExtension(c.path), c.want) << c.path;
}

}  // namespace
}  // namespace rv
