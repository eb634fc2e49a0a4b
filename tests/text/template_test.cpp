// FillTemplate.
#include "text/template.h"

#include <gtest/gtest.h>

#include "text/language_table.h"

namespace rv {
namespace {

// One call of FillTemplate: the template, its four values and the result. An empty value stands
// for one not given.
struct FillCase {
  const char* name;
  const char* tmpl;
  const char* v1;
  const char* v2;
  const char* v3;
  const char* v4;
  const char* want;
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class FillTemplateCases : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillTemplateCases, Fills) {
  const FillCase& c = GetParam();
  EXPECT_EQ(FillTemplate(c.tmpl, c.v1, c.v2, c.v3, c.v4), c.want);
}

// The expected results fit four passes in the order 1 to 4, each over the result of the one
// before. "[%s1%]" with "<%s2%>" and "two" becomes "[<%s2%>]" and then "[<two>]". The other way
// round, a %s1% brought in by the second value stays, as its pass is over. A value holding its own
// placeholder is not filled again, which also keeps the pass from looping. An empty value leaves
// its placeholder in view.
INSTANTIATE_TEST_SUITE_P(
    Examples, FillTemplateCases,
    ::testing::Values(
        FillCase{"ThreeOfTen", "Files converted: %s1% of %s2%", "3", "10", "", "",
                 "Files converted: 3 of 10"},
        FillCase{"EmptyValueKeeps", "Time Remaining: %s1%", "", "", "", "",
                 "Time Remaining: %s1%"},
        FillCase{"EmptyFirstSecondFilled", "(%s1%/%s2%)", "", "7", "", "",
                 "(%s1%/7)"},
        FillCase{"UpperCase", "Value %S1% here", "x", "", "", "", "Value x here"},
        FillCase{"Twice", "%s1% and %s1%", "ab", "", "", "", "ab and ab"},
        FillCase{"Adjacent", "%s1%%s1%", "q", "", "", "", "qq"},
        FillCase{"V1ContainsS2", "[%s1%]", "<%s2%>", "two", "", "", "[<two>]"},
        FillCase{"V2ContainsS1Untouched", "%s1%-%s2%", "one", "%s1%", "", "",
                 "one-%s1%"},
        FillCase{"V1ContainsS1NotRescanned", "a%s1%b", "%s1%", "", "", "",
                 "a%s1%b"},
        FillCase{"AllFour", "%s4%%s3%%s2%%s1%", "1", "2", "3", "4", "4321"},
        FillCase{"ChainToFour", "%s1%", "%s2%", "%s3%", "%s4%", "end", "end"},
        FillCase{"NoPlaceholder", "plain text", "a", "b", "c", "d", "plain text"},
        FillCase{"Partial", "%s1 %s% s1% %s5%", "X", "", "", "", "%s1 %s% s1% %s5%"},
        FillCase{"EmptyTemplate", "", "a", "b", "c", "d", ""},
        FillCase{"EmptyTemplateNoValues", "", "", "", "", "", ""}),
    [](const ::testing::TestParamInfo<FillCase>& info) {
      // The name becomes part of the test's name, so it must be unique in the list and hold just
      // letters, digits or underscores.
      return std::string(info.param.name);
    });

TEST(FillTemplate, DefaultArguments) {
  EXPECT_EQ(FillTemplate("Import complete, new files added: %s1%", "5"),
            "Import complete, new files added: 5");
  // With no values given, the placeholder stays, as it does for an empty value.
  EXPECT_EQ(FillTemplate("%s1%"), "%s1%");
}

// Joins the two halves: the placeholders in the built-in texts must have the form FillTemplate
// looks for.
TEST(FillTemplate, WithTableTexts) {
  EXPECT_EQ(FillTemplate(GetText("Msg", "Files converted"), "3", "10"),
            "Files converted: 3 of 10");
  EXPECT_EQ(FillTemplate(GetText("Msg", "Progress"), "4", "9"), "(4/9)");
  // A value can itself be a looked-up text.
  EXPECT_EQ(FillTemplate(GetText("Dialog", "Time Remaining"),
                         GetText("Dialog", "Time Unknown")),
            "Time Remaining: Unknown");
  EXPECT_EQ(FillTemplate(GetText("Msg", "Invalid output folder"), "/tmp/out"),
            "The following output folder is invalid or doesn't exist:\r\n"
            "/tmp/out\r\n\r\nPlease, correct the output path and try again!");
}

}  // namespace
}  // namespace rv
