// The reading rules shared by config.ini and the profile files.
#include "settings/ini_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "settings/temp_files.h"

namespace rv {
namespace {

using namespace std::string_literals;
using Entries = std::vector<std::pair<std::string, std::string>>;

// Flattens a group so that one comparison covers keys, values, count and order at once. A null
// group gives the same empty list as a group without entries, so a caller that must tell them
// apart checks the pointer first.
Entries EntriesOf(const IniGroup* group) {
  Entries out;
  if (group)
    for (const IniEntry& e : group->entries) out.emplace_back(e.key, e.value);
  return out;
}

// The bytes field is a std::string rather than a char pointer because some rows contain NUL bytes,
// which would cut a plain C string short.
struct GroupCase {
  const char* what;
  std::string bytes;
  const char* group;  // nullptr: the keys before the first group
  Entries expected;   // in file order
};

TEST(IniReader, GroupCases) {
  std::string replaced;  // C0 80, ED A0 80, F4 90 80 80 and a cut E2 82: each byte is U+FFFD
  // Eleven is the sum of the bad bytes, 2 + 3 + 4 + 2, since no sequence collapses into a single
  // mark. EF BF BD is U+FFFD in UTF-8.
  for (int i = 0; i < 11; ++i) replaced += "\xEF\xBF\xBD";
  // Each row is a whole file parsed by itself. In the first row B is the same key as b, so its 3
  // is dropped and b keeps 2. Blanks go from both sides of a key but only from the front of a
  // value. In "c=3\n\rd=4" the LF and the CR each end a line, and the empty line between them adds
  // nothing.
  const GroupCase cases[] = {
      {"keys in file order, first occurrence", "[G]\r\nb = 2\r\na = 1\r\nB = 3\r\n", "G", {{"b", "2"}, {"a", "1"}}},
      {"key and value trimming", "[G]\r\n \t key \t = \t value \t \r\n", "G", {{"key", "value \t "}}},
      {"first = splits", "[G]\r\nk = a = b\r\n", "G", {{"k", "a = b"}}},
      {"no = gives an empty value", "[G]\r\n --flag \r\n", "G", {{"--flag", ""}}},
      {"empty key", "[G]\r\n= v\r\n", "G", {{"", "v"}}},
      {"comments and empty lines", "[G]\r\n;x = 1\r\n\r\n \t \r\n\t; y\r\nz=\r\n", "G", {{"z", ""}}},
      {"ungrouped keys", "a = 1\r\n[G]\r\nb = 2\r\n", nullptr, {{"a", "1"}}},
      {"group up to ]", "[G]x = 1\r\ny = 2\r\n", "G", {{"y", "2"}}},
      {"group to the end of the line", "[G x\r\ny = 2\r\n", "G x", {{"y", "2"}}},
      {"group name case", "[cli]\r\na=1\r\n", "CLI", {{"a", "1"}}},
      {"group name with blanks kept", "[ G ]\r\na=1\r\n", " G ", {{"a", "1"}}},
      {"empty group name", "[]\r\na=1\r\n", "", {{"a", "1"}}},
      {"LF, lone CR and CR LF", "[G]\na=1\rb=2\r\nc=3\n\rd=4", "G", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}},
      {"NUL bytes are ordinary bytes", "[G]\r\na\0b = \0\r\n"s, "G", {{"a\0b"s, "\0"s}}},
      {"Latin-1 to UTF-8", "[G\xC4]\r\n\xE4 = \xFF\r\n", "G\xC3\x84", {{"\xC3\xA4", "\xC3\xBF"}}},
      {"UTF-8 after a BOM", "\xEF\xBB\xBF[G]\r\n\xC3\xA4 = \xE2\x82\xAC\r\n", "G", {{"\xC3\xA4", "\xE2\x82\xAC"}}},
      {"invalid UTF-8 after a BOM", "\xEF\xBB\xBF[G]\r\nk = \xC0\x80\xED\xA0\x80\xF4\x90\x80\x80\xE2\x82\r\n", "G",
       {{"k", replaced}}},
      {"BOM not at the start is Latin-1", "[G]\r\nk = \xEF\xBB\xBF\r\n", "G", {{"k", "\xC3\xAF\xC2\xBB\xC2\xBF"}}},
  };
  for (const GroupCase& c : cases) {
    const IniDocument doc = ParseIni(c.bytes);
    // Keys before the first header live in ungrouped, outside the list that FindGroup searches.
    // The empty string can't stand for them because "[]" is a real group with an empty name, hence
    // the null pointer.
    const IniGroup* group = c.group ? doc.FindGroup(c.group) : &doc.ungrouped;
    ASSERT_NE(group, nullptr) << c.what;
    EXPECT_EQ(EntriesOf(group), c.expected) << c.what;
  }
}

// Group and key names match without regard to case. Find returns the stored value with its
// trailing blank, "80 ", and TextValue then cuts blanks at the end only, so " a \t \t" keeps its
// leading blank.
TEST(IniReader, Lookups) {
  const IniDocument doc = ParseIni("[Output]\r\nJPG Quality = 80 \r\n[Other]\r\n");
  ASSERT_NE(doc.Find("output", "jpg quality"), nullptr);
  EXPECT_EQ(*doc.Find("OUTPUT", "JPG QUALITY"), "80 ");
  EXPECT_EQ(TextValue(*doc.Find("Output", "JPG Quality")), "80");
  EXPECT_EQ(doc.Find("Output", "JPG Chroma"), nullptr);
  EXPECT_EQ(doc.Find("Missing", "JPG Quality"), nullptr);
  EXPECT_NE(doc.FindGroup("other"), nullptr);
  // [Other] has no keys and still counts as a group.
  EXPECT_EQ(doc.groups.size(), 2u);
  EXPECT_EQ(TextValue(" a \t \t"), " a");
}

TEST(IniReader, OddInputsDoNotBreak) {
  // The s suffix keeps the NUL bytes inside the literals; without it the UTF-16 sample would end
  // after its first "[".
  const std::string odd[] = {
      ""s, "\xEF\xBB\xBF"s, "\xEF\xBB"s, "["s, "]"s, "="s, "\r"s, "\n"s, "\r\r\r\n\n"s, ";"s, std::string(1000, '\0'),
      "\xFF\xFE[\0G\0]\0\r\0\n\0k\0=\0v\0"s, std::string(100000, '['), std::string(100000, '='),
  };
  for (const std::string& bytes : odd) {
    const IniDocument doc = ParseIni(bytes);
    EXPECT_LE(doc.groups.size(), kIniMaxItems);
  }
  // UTF-16 bytes are Latin-1 text: no usable group or key.
  const IniDocument utf16 = ParseIni("\xFF\xFE[\0G\0]\0\r\0\n\0k\0=\0v\0"s);
  // FF FE is not the UTF-8 mark, so both bytes stay as text in front of the "[", and the line no
  // longer begins like a group header.
  EXPECT_EQ(utf16.FindGroup("G"), nullptr);
}

TEST(IniReader, HugeLinesAndManyKeys) {
  // The value is 3 MiB on a single line. The key after it shows that reading goes on behind a huge
  // line.
  std::string big = "[G]\r\nk = " + std::string(3u << 20, 'x') + "\r\nafter = 1\r\n";
  IniDocument doc = ParseIni(big);
  ASSERT_NE(doc.Find("G", "k"), nullptr);
  EXPECT_EQ(doc.Find("G", "k")->size(), 3u << 20);
  EXPECT_NE(doc.Find("G", "after"), nullptr);

  // Past the item bound, further keys are dropped.
  std::string many = "[G]\n";
  // A line without "=" is a key with an empty value, which keeps the text short. The numbers are
  // all different, so none is lost as a duplicate.
  for (std::size_t i = 0; i < kIniMaxItems + 10; ++i) many += std::to_string(i) + "\n";
  doc = ParseIni(many);
  // Groups and keys share one bound: the group G takes one place and leaves kIniMaxItems - 1 for
  // keys.
  EXPECT_EQ(doc.groups.size() + doc.groups[0].entries.size(), kIniMaxItems);
  EXPECT_NE(doc.Find("G", "0"), nullptr);
  EXPECT_EQ(doc.Find("G", std::to_string(kIniMaxItems + 5)), nullptr);
}

TEST(IniReader, FilesAreReadUpToTheBound) {
  settings_test::TempFolder folder;
  const std::string path = folder / "big.ini";
  // The key line that starts past 16 MiB is not read.
  std::string bytes = "[G]\r\nfirst = 1\r\n";
  // The 8 covers "pad = " (6 bytes) and CR LF (2). The size is read before the append, so this
  // line fills the text to exactly kIniMaxBytes and "last" starts on the first byte past the
  // bound.
  bytes += "pad = " + std::string(kIniMaxBytes - bytes.size() - 8, 'p') + "\r\n";
  bytes += "last = 2\r\n";
  ASSERT_GT(bytes.size(), kIniMaxBytes);
  ASSERT_TRUE(settings_test::WriteBytes(path, bytes));
  IniDocument doc;
  // A file longer than the bound still reads as a success, with the keys that fit.
  ASSERT_TRUE(ReadIniFile(path, doc));
  EXPECT_NE(doc.Find("G", "first"), nullptr);
  EXPECT_EQ(doc.Find("G", "last"), nullptr);
}

TEST(IniReader, UnreadablePaths) {
  settings_test::TempFolder folder;
  // The document starts with content so that the check after the first failed read proves old
  // groups are cleared, not merely left unfilled.
  IniDocument doc = ParseIni("[G]\r\nk=1\r\n");
  EXPECT_FALSE(ReadIniFile("", doc));
  EXPECT_TRUE(doc.groups.empty());
  EXPECT_FALSE(ReadIniFile(folder / "missing.ini", doc));
  EXPECT_FALSE(ReadIniFile(folder.path(), doc));  // a folder
  const std::string fifo = folder / "fifo";
  // Opening a FIFO for reading normally blocks until a writer appears, so a reader that lost this
  // rule would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(ReadIniFile(fifo, doc));  // neither waits for a writer nor reads one
  ASSERT_TRUE(settings_test::WriteBytes(folder / "empty.ini", ""));
  // An empty file is a success without groups, unlike a missing one.
  EXPECT_TRUE(ReadIniFile(folder / "empty.ini", doc));
  EXPECT_TRUE(doc.groups.empty());
}

}  // namespace
}  // namespace rv
