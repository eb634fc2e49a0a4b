#include "engine/batch/output_names.h"

#include <gtest/gtest.h>

#include "engine/batch/report.h"
#include "support/files.h"

namespace rv {
namespace {

TEST(NumberedName, GoesBeforeTheExtensionOfTheFileName) {
  EXPECT_EQ(NumberedName("/o/a.jpg", 1), "/o/a-1.jpg");
  EXPECT_EQ(NumberedName("/o/a.b.jpg", 2), "/o/a.b-2.jpg");
  EXPECT_EQ(NumberedName("/o.d/a", 3), "/o.d/a-3");
  EXPECT_EQ(NumberedName("/o/.hidden", 1), "/o/.hidden-1");
}

struct ClaimCase {
  const char* name;
  IfExists rule;
  // Asked for in this order: a.jpg (exists before the batch), a.jpg again, b.jpg (new), b.jpg again.
  const char* expected[4];  // "" is a skip
  bool noted[4];            // the result says why the name or the skip
};

class OutputNamesTest : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(OutputNamesTest, ClashesAndExistingFiles) {
  test::ScratchDir dir;
  ASSERT_TRUE(test::WriteTextFile(dir / "a.jpg", "old"));
  ASSERT_TRUE(test::WriteTextFile(dir / "a-1.jpg", "old too"));
  OutputNames names(GetParam().rule);
  const char* asked[] = {"a.jpg", "a.jpg", "b.jpg", "b.jpg"};
  for (int i = 0; i < 4; ++i) {
    const OutputClaimResult r = names.Claim(dir / asked[i]);
    const std::string expected = GetParam().expected[i];
    EXPECT_EQ(r.path.value_or(""), expected.empty() ? "" : dir / expected) << i;
    EXPECT_EQ(!r.note.empty(), GetParam().noted[i]) << i << ": " << r.note;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, OutputNamesTest,
    ::testing::Values(
        // OVERWRITE: the old a.jpg is replaced; the clash takes a-1.jpg even though it is on disk,
        // so running the batch again gives the same names.
        ClaimCase{"Overwrite", IfExists::Overwrite, {"a.jpg", "a-1.jpg", "b.jpg", "b-1.jpg"}, {false, true, false, true}},
        // SKIP: a.jpg and a-1.jpg are kept; a batch run twice converts only what is missing.
        ClaimCase{"Skip", IfExists::Skip, {"", "", "b.jpg", "b-1.jpg"}, {true, true, false, true}},
        // RENAME: names free on disk as well as in the batch.
        ClaimCase{"Rename", IfExists::Rename, {"a-2.jpg", "a-3.jpg", "b.jpg", "b-1.jpg"}, {true, true, false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonString, EscapesAndRepairsText) {
  struct Case {
    std::string text, json;
  };
  for (const Case& c : {Case{"plain", "\"plain\""}, Case{"a\"b\\c", "\"a\\\"b\\\\c\""},
                        Case{"tab\tnl\n\x01", "\"tab\\tnl\\n\\u0001\""}, Case{"caf\xC3\xA9", "\"caf\xC3\xA9\""},
                        Case{"bad\xFF\xC3", "\"bad\xEF\xBF\xBD\xEF\xBF\xBD\""},
                        Case{"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""}})
    EXPECT_EQ(JsonString(c.text), c.json);
}

}  // namespace
}  // namespace rv
