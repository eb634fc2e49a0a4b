// The converter finder's extensions and the page they lead to.
#include "shell/core/finder.h"

#include <gtest/gtest.h>

#include "product_data.h"
#include "shell/core/site_pages.h"

namespace rv::shell {
namespace {

// Each field is cut to twelve characters, then stripped to letters and digits and put in lower
// case. Both results are stored even when the answer is false, so the window shows what was left
// of them.
TEST(ReadFinderExtensions, CleansBothFieldsAndNeedsBoth) {
  struct Case {
    const char* from;
    const char* to;
    bool ok;
    const char* cleanFrom;
    const char* cleanTo;
  };
  // In the fourth case the first twelve characters are "ab/cdefghijk", and dropping the slash
  // leaves eleven. Cleaning first would have kept twelve letters.
  const Case cases[] = {
      {".CR2", "JPG", true, "cr2", "jpg"},
      {"tiff/16bit", "png", true, "tiff16bit", "png"},
      {"abcdefghijklm", "x", true, "abcdefghijkl", "x"},        // thirteen letters cut to twelve
      {"ab/cdefghijklmn", "x", true, "abcdefghijk", "x"},      // cut before cleaning
      {"\xC3\xA9" "abcdefghijklm", "x", true, "abcdefghijk", "x"},  // a two-byte letter counts once
      {"", "jpg", false, "", "jpg"},
      {"cr2", "", false, "cr2", ""},
      {"./-", "jpg", false, "", "jpg"},
      {"  ", " ", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    WindowState window;
    EXPECT_EQ(ReadFinderExtensions(c.from, c.to, window), c.ok);
    EXPECT_EQ(window.CustomFromExtension, c.cleanFrom);
    EXPECT_EQ(window.CustomToExtension, c.cleanTo);
  }
}

TEST(FinderPageAddress, PointsAtTheSitesFinderPage) {
  WindowState window;
  ASSERT_TRUE(ReadFinderExtensions(".CR2", "JPG", window));
  EXPECT_EQ(FinderPageAddress(window), SitePage("/find/cr2-jpg/"));
  // Finding the site's address at position 0 means that the page begins with it.
  EXPECT_EQ(SitePage("/find/cr2-jpg/").rfind(product::kWebsite, 0), 0u);
  EXPECT_EQ(UninstallPageAddress(), SitePage("/velinx/uninstall.html"));
}

// Letter case survives here, so the lower case of the finder's extensions is made by
// ReadFinderExtensions itself.
TEST(KeepAlphanumeric, KeepsOnlyAsciiLettersAndDigits) {
  EXPECT_EQ(KeepAlphanumeric("a-B_9 .z\xC3\xA9"), "aB9z");
  EXPECT_EQ(KeepAlphanumeric(""), "");
}

}  // namespace
}  // namespace rv::shell
