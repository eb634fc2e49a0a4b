// Batches on the command line, run as the real program on folders made at test time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <sys/stat.h>

#include "support/dng_writer.h"
#include "support/files.h"
#include "support/run_process.h"

namespace fs = std::filesystem;
using rv::test::RunProcess;
using rv::test::SplitLines;

namespace {

// The value of a string or number field of one report line (our lines hold no escaped quotes).
std::string Field(const std::string& line, const std::string& name) {
  // The quotes and the colon are part of the key, so "input" does not match "input_base64". For
  // width in {"width":320,"height":200} the value starts at the 3 and ends before the comma: 320.
  const std::string key = "\"" + name + "\":";
  std::size_t at = line.find(key);
  // Tells an absent field from an empty one, which comes back as an empty string.
  if (at == std::string::npos) return "<missing>";
  at += key.size();
  if (line[at] == '"') return line.substr(at + 1, line.find('"', at + 1) - at - 1);
  return line.substr(at, line.find_first_of(",}", at) - at);
}

// A file that cannot be opened gives an empty list, which the callers notice through their counts.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Each digit adds 6 bits, and a byte is taken off as soon as 8 are waiting. "TWE=" has the digits
// 19, 22 and 4: after the second, 12 bits wait and the upper 8 are 77 (M); after the third, 4 + 6
// = 10 wait and give 97 (a); the = ends it. Bits already used stay above the byte and are masked
// off.
std::string FromBase64(const std::string& text) {
  static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    if (c == '=') break;
    bits = bits << 6 | static_cast<uint32_t>(digits.find(c));
    if ((count += 6) >= 8) bytes += static_cast<char>((bits >> (count -= 8)) & 0xFF);
  }
  return bytes;
}

// Every file below folder, relative, sorted; temporary files of a save would show here too.
std::vector<std::string> Tree(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) names.push_back(fs::relative(e.path(), folder).string());
  // Directory iteration has no fixed order, so the sort is what lets tests compare whole lists.
  // Folders are not listed: an empty one left behind goes unnoticed.
  std::sort(names.begin(), names.end());
  return names;
}

// Searching backwards from position 0 can match at the start only, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

std::vector<std::string> StatusLines(const std::string& out) {
  std::vector<std::string> lines;
  for (const auto& line : SplitLines(out))
    if (StartsWith(line, "[OK] ") || StartsWith(line, "[SKIPPED] ") || StartsWith(line, "[ERROR] "))
      lines.push_back(line);
  // Sorted so that the order in which files finish does not matter. Expected lists must therefore
  // put [ERROR] before [OK] before [SKIPPED].
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Sets up a scratch folder with a small card of pictures and runs the program with that folder as
// its working directory. A relative "card" on the command line and the full path from Card()
// therefore mean the same files. out_ is built from dir_ and must stay declared after it; its
// closing slash lets tests append a file name directly.
class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(out_);
    // A card: a name in two formats, nested folders, a text file with a RAW extension.
    for (const char* name : {"card/a.dng", "card/a.nef", "card/b.dng", "card/sub/c.dng", "card/sub/deep/d.dng"})
      Dng(name);
    fs::create_directories(dir_ / "card");
    // This is the card's one unreadable file, and the reason runs over the whole card end with
    // exit code 3 unless a test removes it first.
    ASSERT_TRUE(rv::test::WriteTextFile(dir_ / "card/notes.dng", "not a picture"));
  }
  // Writes DNG data whatever the extension says, so a .nef made here differs from its .dng
  // neighbour in name only. A failed ASSERT leaves just this helper; the calling test goes on.
  void Dng(const std::string& name, const rv::test::DngOptions& options = {}) {
    fs::create_directories(fs::path(dir_ / name).parent_path());
    ASSERT_TRUE(rv::test::WriteDng(dir_ / name, options));
  }
  rv::test::ProcessResult Run(std::vector<std::string> args, const std::vector<std::string>& env = {}) const {
    // Both display variables are passed empty, so the result does not depend on the desktop
    // session the tests are started from.
    std::vector<std::string> fullEnv{"DISPLAY=", "WAYLAND_DISPLAY="};
    fullEnv.insert(fullEnv.end(), env.begin(), env.end());
    return RunProcess(RV_VELINXCMD, args, fullEnv, dir_.path());
  }
  // For tests that need pipes, signals or background runs. The program's path travels in
  // VELINXCMD, so scripts can quote it as "$VELINXCMD" and a blank in the path does no harm.
  rv::test::ProcessResult Shell(const std::string& script) const {
    return RunProcess("/bin/sh", {"-c", script}, {"DISPLAY=", "VELINXCMD=" RV_VELINXCMD}, dir_.path());
  }
  // The full path, because status lines and reports name a found file that way even when it was
  // given as a relative path.
  std::string Card(const std::string& name) const { return dir_ / ("card/" + name); }

  rv::test::ScratchDir dir_;
  const std::string out_ = dir_ / "out/";
};

TEST_F(BatchTest, RecursiveFolderKeepsSubFoldersAndNamesEveryFile) {
  const auto r = Run({"-i", "card", "--recursive", "-o", "out"});
  EXPECT_EQ(r.exitCode, 3) << r.out;  // the text file fails, the rest converts
  // a.dng and a.nef both want a.jpg. a.dng sorts first and keeps it, so a.nef becomes a-1.jpg,
  // which in turn sorts before a.jpg because '-' comes before '.'.
  EXPECT_EQ(Tree(out_), (std::vector<std::string>{"a-1.jpg", "a.jpg", "b.jpg", "sub/c.jpg", "sub/deep/d.jpg"}));
  EXPECT_EQ(StatusLines(r.out),
            (std::vector<std::string>{
                "[ERROR] " + Card("notes.dng") + ": not a RAW or JPEG file",
                "[OK] " + Card("a.dng") + " -> " + out_ + "a.jpg",
                "[OK] " + Card("a.nef") + " -> " + out_ + "a-1.jpg (a.jpg goes to another file of this batch)",
                "[OK] " + Card("b.dng") + " -> " + out_ + "b.jpg",
                "[OK] " + Card("sub/c.dng") + " -> " + out_ + "sub/c.jpg",
                "[OK] " + Card("sub/deep/d.dng") + " -> " + out_ + "sub/deep/d.jpg",
            }));
  const auto lines = SplitLines(r.out);
  EXPECT_EQ(lines.back(), "Files converted: 5 of 6 (0 skipped, 1 failed)");
}

TEST_F(BatchTest, WithoutSubFoldersOrRecursion) {
  // With --no-subfolders the nested files are still found but land flat in the output folder, as
  // c.jpg and d.jpg. The second run drops --recursive, and those two are not found at all.
  EXPECT_EQ(Run({"-i", "card", "--recursive", "--no-subfolders", "-o", "out", "-q"}).exitCode, 3);
  EXPECT_EQ(Tree(out_), (std::vector<std::string>{"a-1.jpg", "a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
  // The first run's c.jpg and d.jpg would otherwise still be there and spoil the second
  // comparison.
  fs::remove_all(out_), fs::create_directories(out_);
  EXPECT_EQ(Run({"-i", "card", "-o", "out", "-q"}).exitCode, 3);
  EXPECT_EQ(Tree(out_), (std::vector<std::string>{"a-1.jpg", "a.jpg", "b.jpg"}));
}

TEST_F(BatchTest, NumbersFollowTheSortedOrderOnEveryRun) {
  // The output folder is not emptied between the runs: if a number moved in the second one, a
  // fourth file would appear beside the three.
  for (int run = 0; run < 2; ++run) {
    // The inputs are out of order on purpose, and b.dng comes once by its full path and once as
    // ./card/b.dng. card/sub is searched without --recursive, so it gives c.dng but not
    // deep/d.dng: three files in all.
    const auto r = Run({"-i", Card("b.dng"), "-i", "card/sub", "-i", Card("a.dng"), "-i", "./card/b.dng", "-o", "out",
                        "--filename-mask=%n%-%filename%.%ext%", "-q"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // b.dng named twice converts once; the numbers are the places in the sorted list.
    EXPECT_EQ(Tree(out_), (std::vector<std::string>{"00001-a.jpg", "00002-b.jpg", "00003-c.jpg"})) << run;
  }
}

TEST_F(BatchTest, ExistingOutputsFollowTheRule) {
  struct Case {
    const char* rule;
    int exitCode;
    std::vector<std::string> tree;
    const char* oldContent;  // of out/b.jpg afterwards, "" when replaced
  };
  // An old b.jpg is waiting in each case. RENAME leaves it alone and writes b-1.jpg beside it,
  // hence four files; SKIP and OVERWRITE end with three and differ in what b.jpg holds.
  const Case cases[] = {
      {"OVERWRITE", 0, {"a-1.jpg", "a.jpg", "b.jpg"}, ""},
      {"SKIP", 0, {"a-1.jpg", "a.jpg", "b.jpg"}, "old"},
      {"RENAME", 0, {"a-1.jpg", "a.jpg", "b-1.jpg", "b.jpg"}, "old"},
  };
  // Without the text file nothing can fail, so the exit code depends on the rule alone.
  fs::remove(Card("notes.dng"));
  for (const Case& c : cases) {
    fs::remove_all(out_), fs::create_directories(out_);
    ASSERT_TRUE(rv::test::WriteTextFile(out_ + "b.jpg", "old"));
    const auto r = Run({"-i", "card", "-o", "out", std::string("--if-exists=") + c.rule});
    EXPECT_EQ(r.exitCode, c.exitCode) << c.rule << r.out;
    EXPECT_EQ(Tree(out_), c.tree) << c.rule;
    const auto bytes = rv::test::ReadFileBytes(out_ + "b.jpg");
    // Two yes-or-no values are compared. With SKIP the file still reads "old" and oldContent is
    // not empty: true and true. With OVERWRITE it holds a picture and oldContent is empty: false
    // and false.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()) == "old", *c.oldContent != '\0') << c.rule;
  }
  // A stopped batch started again with SKIP converts only the rest.
  fs::remove_all(out_), fs::create_directories(out_);
  ASSERT_EQ(Run({"-i", Card("a.dng"), "-i", Card("b.dng"), "-o", "out", "-q"}).exitCode, 0);
  // Names are shared out within the batch before the folder is looked at: a.jpg stays with a.dng,
  // which is skipped, and a.nef is still given a-1.jpg. That one does not exist yet, so it is the
  // single file converted.
  const auto r = Run({"-i", "card", "-o", "out", "--if-exists=SKIP"});
  EXPECT_EQ(StatusLines(r.out), (std::vector<std::string>{
                                    "[OK] " + Card("a.nef") + " -> " + out_ + "a-1.jpg (a.jpg goes to another file of this batch)",
                                    "[SKIPPED] " + Card("a.dng") + ": a.jpg exists",
                                    "[SKIPPED] " + Card("b.dng") + ": b.jpg exists",
                                }));
  EXPECT_EQ(SplitLines(r.out).back(), "Files converted: 1 of 3 (2 skipped, 0 failed)");
}

TEST_F(BatchTest, InputListsFromAFileAndFromStandardInput) {
  // The list mixes what a hand-made one may hold: a comment, an empty line, a full path, a
  // relative path and a Windows line end. Just the two names may count as inputs.
  ASSERT_TRUE(rv::test::WriteTextFile(dir_ / "list.txt", "# my picks\n" + Card("b.dng") + "\n\ncard/sub/c.dng\r\n"));
  EXPECT_EQ(Run({"--input-list=list.txt", "-o", "out", "-q"}).exitCode, 0);
  EXPECT_EQ(Tree(out_), (std::vector<std::string>{"b.jpg", "c.jpg"}));
  fs::remove_all(out_), fs::create_directories(out_);
  // find names each file by itself, so no sub folders are kept and d.dng becomes d.jpg. After a
  // pipe $? is the status of its last command, here the program's.
  const auto r = Shell("find card -name '*.dng' ! -name notes.dng | \"$VELINXCMD\" --input-list=- -o out -q; echo exit=$?");
  EXPECT_EQ(r.out, "exit=0\n");
  EXPECT_EQ(Tree(out_), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
  // A list that cannot be read stops the run with 2, unlike a missing picture, which counts as one
  // failed file.
  EXPECT_EQ(Run({"--input-list=missing.txt", "-o", "out"}).exitCode, 2);
}

TEST_F(BatchTest, ShardsConvertEveryFileExactlyOnce) {
  // Seven files do not divide evenly by three, so the shards must differ in size and still leave
  // nothing out.
  for (int i = 0; i < 7; ++i) Dng("many/f" + std::to_string(i) + ".dng");
  std::multiset<std::string> converted;
  for (int k = 1; k <= 3; ++k) {
    const std::string report = dir_ / ("shard" + std::to_string(k) + ".jsonl");
    const auto r = Run({"-i", "many", "-o", "out", "--shard=" + std::to_string(k) + "/3", "--report=" + report, "-q"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    for (const auto& line : Lines(report)) {
      EXPECT_EQ(Field(line, "status"), "ok") << line;
      converted.insert(Field(line, "input"));
    }
  }
  // The two sizes are needed together. If one file were converted twice and another missed, the
  // multiset would still hold 7 entries but the set only 6.
  EXPECT_EQ(converted.size(), 7u);
  EXPECT_EQ(std::set<std::string>(converted.begin(), converted.end()).size(), 7u);
  EXPECT_EQ(Tree(out_).size(), 7u);
  // In turn: an index below 1, an index above the count, no count, and no numbers. Each is refused
  // with 2 before it can pass for an empty shard.
  for (const char* bad : {"0/3", "4/3", "1", "a/b"})
    EXPECT_EQ(Run({"-i", "many", "-o", "out", std::string("--shard=") + bad}).exitCode, 2) << bad;
}

TEST_F(BatchTest, CopiedPreviewsKeepTheirNamesApartToo) {
  rv::test::DngOptions withPreview;
  // --preview-copy needs an embedded picture to copy, so both files get one.
  withPreview.withPreview = true, withPreview.previewWidth = 160, withPreview.previewHeight = 128;
  Dng("copies/x.dng", withPreview);
  Dng("copies/x.nef", withPreview);
  const auto r = Run({"-i", "copies", "-o", "out", "--preview-copy", "-d"});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_EQ(Tree(out_), (std::vector<std::string>{"x-1.jpg", "x.jpg"}));
  const auto lines = SplitLines(r.out);
  // Shows that both files really took the copying path; otherwise this would only repeat the
  // naming test for ordinary conversions.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Loaded: preview copied"), 2) << r.out;
}

TEST_F(BatchTest, ExitCodesSayHowMuchWasConverted) {
  struct Case {
    std::vector<std::string> inputs;
    int exitCode;
  };
  // 0 means all were converted, 1 none and 3 some. A missing file weighs the same as an unreadable
  // one. The failure message below prints two inputs, so a case must have at least two.
  const Case cases[] = {
      {{"card/a.dng", "card/b.dng"}, 0},
      {{"card/notes.dng", "card/missing.dng"}, 1},
      {{"card/a.dng", "card/notes.dng"}, 3},
      {{"card/a.dng", "card/missing.dng"}, 3},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"-o", "out", "-q"};
    for (const auto& input : c.inputs) args.insert(args.end(), {"-i", input});
    EXPECT_EQ(Run(args).exitCode, c.exitCode) << c.inputs[0] << " " << c.inputs[1];
  }
}

TEST_F(BatchTest, ReportHasALinePerInput) {
  rv::test::DngOptions wide;
  wide.withPreview = true, wide.previewWidth = 320, wide.previewHeight = 200;
  Dng("card/sub/wide.dng", wide);
  const std::string report = dir_ / "report.jsonl";
  ASSERT_EQ(Run({"-i", "card/sub", "-i", "card/notes.dng", "-i", "nowhere.dng", "-o", "out", "--report=" + report,
                 "--preview-min-size=0", "-q"})
                .exitCode,
            3);
  std::map<std::string, std::string> byInput;
  for (const auto& line : Lines(report)) byInput[Field(line, "input")] = line;
  // The four are c.dng, wide.dng, notes.dng and nowhere.dng; deep/d.dng stays out because
  // --recursive is not given.
  ASSERT_EQ(byInput.size(), 4u);
  // Indexing a map with an unknown input gives an empty line, from which Field() returns
  // "<missing>", so an absent entry fails the checks below instead of crashing the test.
  const std::string ok = byInput[Card("sub/wide.dng")];
  EXPECT_EQ(Field(ok, "status"), "ok");
  EXPECT_EQ(Field(ok, "output"), out_ + "wide.jpg");
  // The size expected is that of the embedded preview set up above.
  EXPECT_EQ(Field(ok, "width") + "x" + Field(ok, "height"), "320x200");
  EXPECT_NE(Field(ok, "milliseconds"), "<missing>");
  EXPECT_EQ(Field(byInput[Card("notes.dng")], "status"), "failed");
  EXPECT_EQ(Field(byInput[Card("notes.dng")], "reason"), "not a RAW or JPEG file");
  // An input that does not exist is reported as it was typed, without the folder in front.
  EXPECT_EQ(Field(byInput["nowhere.dng"], "reason"), "no such file or folder");
}

TEST_F(BatchTest, ACrashingWorkerCostsOnlyItsFile) {
  Dng("card/crash-me.dng");
  const std::string report = dir_ / "report.jsonl";
  // With --jobs=1 there is no second worker to hide behind: the run itself has to get past the
  // crash and finish the card.
  const auto r = Run({"-i", "card", "-o", "out", "--jobs=1", "--report=" + report, "-q"},
                     {"RAWVELIN_TEST_WORKER_CRASH=crash-me"});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_EQ(Tree(out_), (std::vector<std::string>{"a-1.jpg", "a.jpg", "b.jpg"}));
  // Counts the lines for the crashing file. Without the count, a report that left the file out
  // would pass, as the loop would check nothing. The exit code cannot tell either, since notes.dng
  // fails too.
  int failed = 0;
  for (const auto& line : Lines(report)) {
    if (Field(line, "input") != Card("crash-me.dng")) continue;
    ++failed;
    EXPECT_EQ(Field(line, "status"), "failed");
    EXPECT_TRUE(StartsWith(Field(line, "reason"), "the decoder stopped on this file")) << line;
  }
  EXPECT_EQ(failed, 1);
}

TEST_F(BatchTest, ABrokenMessageFromAWorkerCostsOnlyItsFile) {
  Dng("card/garble-me.dng");
  // Leaves the garbled file as the only one that can fail, so exit code 3 comes from it.
  fs::remove(Card("notes.dng"));
  const std::string report = dir_ / "report.jsonl";
  const auto r = Run({"-i", "card", "-o", "out", "--jobs=1", "--report=" + report, "-q"},
                     {"RAWVELIN_TEST_WORKER_GARBLE=garble-me"});
  EXPECT_EQ(r.exitCode, 3) << r.out;
  std::map<std::string, std::string> status;
  for (const auto& line : Lines(report)) status[Field(line, "input")] = Field(line, "status") + " " + Field(line, "reason");
  EXPECT_EQ(status.size(), 4u);
  EXPECT_EQ(status[Card("garble-me.dng")], "failed the worker sent a broken message");
  // The blank at the end is right: a converted file has a reason field that is empty. If the field
  // were absent, this would read "ok <missing>".
  for (const char* name : {"a.dng", "a.nef", "b.dng"}) EXPECT_EQ(status[Card(name)], "ok ") << name;
}

TEST_F(BatchTest, InterruptFinishesRunningFilesAndCompletesTheReport) {
  rv::test::DngOptions big;
  // Large pictures, so that the run is still busy when the signal arrives.
  big.width = 1600, big.height = 1200;
  // Adding 10 gives f10 to f25, all with two digits, so the names sort in number order.
  for (int i = 0; i < 16; ++i) Dng("big/f" + std::to_string(i + 10) + ".dng", big);
  // The exit codes are 128 plus the signal's number: 2 for INT gives 130, 15 for TERM gives 143. A
  // script's shell starts background commands with INT ignored, so the first case also needs the
  // program to set up its own handling.
  for (const auto& [signal, exitCode] : {std::pair<std::string, int>{"INT", 130}, {"TERM", 143}}) {
    fs::remove_all(out_), fs::create_directories(out_);
    // The script waits for a report that is not empty. The one from the INT round would end that
    // wait at once, and TERM would be sent before anything was converted.
    fs::remove(dir_ / "report.jsonl");
    // Stopped once the first file is reported: the rest must not start.
    const auto r = Shell(
        "\"$VELINXCMD\" -i big -o out --raw-load-as=24 --jobs=2 --report=report.jsonl -q & pid=$!\n"
        "while [ ! -s report.jsonl ]; do sleep 0.01; done\n"
        "kill -" + signal + " $pid; wait $pid; echo exit=$?");
    const auto lines = Lines(dir_ / "report.jsonl");
    // Files that never started get a line as well, so a stopped run still accounts for all 16.
    EXPECT_EQ(lines.size(), 16u) << signal;
    std::size_t ok = 0, notStarted = 0;
    for (const auto& line : lines) {
      ok += Field(line, "status") == "ok";
      if (Field(line, "status") == "skipped") {
        EXPECT_EQ(Field(line, "reason"), "not started: the run was stopped") << line;
        ++notStarted;
      }
    }
    // The signal is sent after the first report line, so at least one file is done; all 16 would
    // mean that the stop had no effect.
    EXPECT_GE(ok, 1u) << signal;
    EXPECT_LT(ok, 16u) << signal;
    // Leaves no room for a third result: a file in work when the signal came must end as "ok", not
    // as failed.
    EXPECT_EQ(ok + notStarted, 16u) << signal;
    // Also quiet, a stopped run says so, with what became of the files.
    EXPECT_EQ(r.out, "Conversion stopped: " + std::to_string(ok) + " of 16 files converted, " +
                         std::to_string(notStarted) + " not started\nexit=" + std::to_string(exitCode) + "\n");
    // Only whole pictures: one per converted file, no temporary file left behind.
    EXPECT_EQ(Tree(out_).size(), ok) << signal;
    for (const auto& name : Tree(out_)) EXPECT_FALSE(StartsWith(name, ".")) << name;
  }
}

TEST_F(BatchTest, DebugReportPrintsTheSettingsOnceAndABlockPerFile) {
  const auto r = Run({"-i", "card/sub", "--recursive", "-o", "out", "-d"});
  const auto lines = SplitLines(r.out);
  // Two files are converted, so a settings block printed per file would give 2 here.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "JPG Quality: 95"), 1);
  for (const char* name : {"sub/c.dng", "sub/deep/d.dng"}) {
    const auto at = std::find(lines.begin(), lines.end(), "Processing: " + Card(name));
    ASSERT_NE(at, lines.end()) << name;
    // Makes sure the line after "Processing:" exists before it is read below.
    ASSERT_LT(at + 2, lines.end());
    EXPECT_TRUE(StartsWith(*(at + 1), "File Format: ")) << *(at + 1);
  }
  // With -d a saved file is announced by this line, one for each of the two pictures.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const auto& l) { return StartsWith(l, "[OK] Saving As: "); }), 2);
}

}  // namespace

// Nothing a batch writes may replace a file it did not make.
class BatchSafetyTest : public BatchTest {
 protected:
  // Adds to the card a pair, in/x.dng and in/x.nef, that differs in its extension only, so a mask
  // ending in .dng turns one input's output into the other's name. The list and the profile are
  // files the run reads without converting them.
  void SetUp() override {
    BatchTest::SetUp();
    Dng("in/x.dng");
    Dng("in/x.nef");
    Dng("elsewhere/x.dng");
    ASSERT_TRUE(rv::test::WriteTextFile(dir_ / "list.txt", "in/x.nef\n"));
    ASSERT_TRUE(rv::test::WriteTextFile(dir_ / "p.ini", "[CLI]\n--jpg-quality=90\n"));
  }
  std::string Bytes(const std::string& name) const {
    const auto bytes = rv::test::ReadFileBytes(dir_ / name);
    return std::string(bytes.begin(), bytes.end());
  }
};

TEST_F(BatchSafetyTest, NoOutputReplacesAFileTheRunReadsOrLeavesTheOutputFolder) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* kept;  // a file the run must leave as it was
    int exitCode;
    std::string line;  // a line the run prints
  };
  const std::string refusedNef = "[ERROR] " + std::string(dir_ / "in/x.nef") + ": ";
  // Exit code 1 marks the cases where each file is refused by itself and none is left to convert;
  // 2 marks those where the report path stops the whole run. With the first mask, for example,
  // in/x.nef would be written to in/x.dng, which is also an input.
  const Case cases[] = {
      {"another input", {"-i", "in", "-o", "in", "--filename-mask=%filename%.dng"}, "in/x.dng", 1,
       refusedNef + "the output would overwrite x.dng, a file this run reads"},
      {"outside the output folder", {"-i", "in", "-o", "out", "--filename-mask=../elsewhere/%filename%.dng"},
       "elsewhere/x.dng", 1, refusedNef + "the output name leaves the output folder"},
      {"the input list", {"--input-list=list.txt", "-o", ".", "--filename-mask=list.txt"}, "list.txt", 1,
       refusedNef + "the output would overwrite list.txt, a file this run reads"},
      {"the profile", {"-i", "in/x.nef", "-i", "in/x.dng", "-o", ".", "--profile=p.ini", "--filename-mask=p.ini"},
       "p.ini", 1, refusedNef + "the output would overwrite p.ini, a file this run reads"},
      {"a report over an input", {"-i", "in", "-o", "out", "--report=in/x.dng"}, "in/x.dng", 2,
       "Error: Invalid report file (a file this run reads)"},
      {"a report over the list", {"--input-list=list.txt", "-o", "out", "--report=list.txt"}, "list.txt", 2,
       "Error: Invalid report file (a file this run reads)"},
  };
  for (const Case& c : cases) {
    fs::remove_all(out_), fs::create_directories(out_);
    // Read just before the run, so the comparison holds whatever the file contains.
    const std::string before = Bytes(c.kept);
    const auto r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.name << "\n" << r.out;
    EXPECT_EQ(Bytes(c.kept), before) << c.name;
    const auto lines = SplitLines(r.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.name << "\n" << r.out;
    // In the two report cases this also shows that the refusal comes before any picture is
    // converted.
    EXPECT_TRUE(Tree(out_).empty()) << c.name;
  }
}

TEST_F(BatchSafetyTest, AReportThatCannotBeWrittenEndsTheRunAfterTheFileInHand) {
  for (int i = 0; i < 3; ++i) Dng("three/f" + std::to_string(i) + ".dng");
  // /dev/full can be opened, but each write to it fails for lack of space, so the error shows up
  // at the first report line. With one job only f0.dng is in hand by then; more jobs could have
  // further files under way.
  const auto r = Run({"-i", "three", "-o", "out", "--jobs=1", "--report=/dev/full", "-q"});
  EXPECT_EQ(r.exitCode, 2) << r.out;
  const auto lines = SplitLines(r.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Error: The report could not be written (No space left on device)");
  EXPECT_EQ(Tree(out_), (std::vector<std::string>{"f0.jpg"}));
}

TEST_F(BatchSafetyTest, InputListsThatAreNoListsAreRefused) {
  fs::create_directories(dir_ / "folder");
  // One name of 5000 characters, longer than the 4096 bytes Linux allows for a path.
  ASSERT_TRUE(rv::test::WriteTextFile(dir_ / "long.txt", std::string(5000, 'a') + "\n"));
  // A folder can be opened but not read as text, and /dev/zero never ends and never has a line
  // end, so the program has to give up by itself.
  for (const char* list : {"--input-list=folder", "--input-list=/dev/zero", "--input-list=long.txt",
                           "--input-list0=folder"}) {
    const auto r = Run({list, "-o", "out"});
    EXPECT_EQ(r.exitCode, 2) << list;
    EXPECT_EQ(SplitLines(r.out).back(), "Error: Invalid input list") << list;
  }
  // Standard input is read up to the limit, not forever.
  const auto r = Shell("\"$VELINXCMD\" --input-list=- -o out < /dev/zero; echo exit=$?");
  // The last line is the shell's echo, so the program's own message comes before it.
  EXPECT_EQ(SplitLines(r.out).back(), "exit=2");
  EXPECT_TRUE(Tree(out_).empty());
}

TEST_F(BatchSafetyTest, TwoRunsIntoOneFolderFollowTheirRule) {
  for (int i = 0; i < 6; ++i) Dng("six/f" + std::to_string(i) + ".dng");
  for (const char* rule : {"RENAME", "SKIP"}) {
    fs::remove_all(out_), fs::create_directories(out_);
    // Both runs start in the background on the same six files, and wait holds the script until
    // both have ended. The quality, 50 or 95, also names each run's report, which keeps the two
    // apart.
    const auto r = Shell(std::string("for q in 50 95; do \"$VELINXCMD\" -i six -o out --jobs=2 --jpg-quality=$q ") +
                         "--if-exists=" + rule + " --report=r$q.jsonl -q & done; wait; echo done");
    EXPECT_EQ(r.out, "done\n") << rule;
    // Output paths from both reports go into one multiset, so a path that both runs claim to have
    // written is counted twice and shows up against the set below.
    std::multiset<std::string> written;
    std::size_t skipped = 0;
    for (const char* report : {"r50.jsonl", "r95.jsonl"}) {
      for (const auto& line : Lines(dir_ / report)) {
        if (Field(line, "status") == "ok") written.insert(Field(line, "output"));
        else skipped += Field(line, "status") == "skipped";
      }
    }
    // Every output one run's, never replaced by the other's: as many files as "ok" lines.
    EXPECT_EQ(std::set<std::string>(written.begin(), written.end()).size(), written.size()) << rule;
    EXPECT_EQ(Tree(out_).size(), written.size()) << rule;
    // With RENAME both runs keep all their pictures, 2 x 6 = 12. With SKIP each name goes to
    // whichever run gets there first: 6 written and 6 skipped in total, however the two share
    // them.
    EXPECT_EQ(written.size(), std::string(rule) == "RENAME" ? 12u : 6u) << rule;
    EXPECT_EQ(skipped, std::string(rule) == "RENAME" ? 0u : 6u) << rule;
  }
}

TEST_F(BatchSafetyTest, AWorkerKilledWhileSavingLeavesNoTemporaryFile) {
  Dng("card/kill-me.dng");
  fs::remove(Card("notes.dng"));
  // "Killed" is the system's text for SIGKILL, which a process cannot catch. The worker has no
  // chance to tidy up, so its unfinished file must be removed from outside it.
  const auto r = Run({"-i", "card", "-o", "out", "--jobs=1"}, {"RAWVELIN_TEST_WORKER_KILL_SAVING=kill-me"});
  EXPECT_EQ(r.exitCode, 3) << r.out;
  const auto lines = StatusLines(r.out);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "[ERROR] " + Card("kill-me.dng") + ": the worker stopped while saving (Killed)"),
            lines.end())
      << r.out;
  // The whole tree is compared, so a leftover would show under whatever name it had.
  EXPECT_EQ(Tree(out_), (std::vector<std::string>{"a-1.jpg", "a.jpg", "b.jpg"}));
}

TEST_F(BatchSafetyTest, EveryFoundFileGetsALineAndNamesAreShownExactly) {
  // Opening a pipe that nobody writes to blocks, so a program that tried to read this one would
  // hang here.
  ASSERT_EQ(mkfifo((dir_ / "card/pipe.dng").c_str(), 0600), 0);
  // A link to itself never leads to a file.
  fs::create_symlink("loop.dng", dir_ / "card/loop.dng");
  Dng("odd/new\nline.dng");
  // The byte FF cannot occur in UTF-8, so this name cannot be put into a JSON string as it is.
  Dng("odd/bad\xFF.dng");
  const std::string report = dir_ / "report.jsonl";
  // pipe.dng is given twice, through its folder and by name, and must still get a single line.
  const auto r = Run({"-i", "card", "-i", "odd", "-i", "card/pipe.dng", "-o", "out", "--report=" + report});
  EXPECT_EQ(r.exitCode, 3) << r.out;
  const auto lines = StatusLines(r.out);
  for (const std::string& line : {"[ERROR] " + Card("pipe.dng") + ": not a regular file",
                                  "[ERROR] " + Card("loop.dng") + ": not a regular file",
                                  "[OK] " + std::string(dir_ / "odd/new\\nline.dng") + " -> " + out_ + "new\\nline.jpg"})
    EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line << "\n" << r.out;
  // "bad\xFF.dng" is not UTF-8: its line carries the name's bytes in base64 too.
  std::set<std::string> carried;
  for (const auto& line : Lines(report))
    if (Field(line, "input_base64") != "<missing>") carried.insert(FromBase64(Field(line, "input_base64")));
  // Exactly one entry: the name with the line break is valid UTF-8 and needs no base64 copy.
  EXPECT_EQ(carried, std::set<std::string>{dir_ / "odd/bad\xFF.dng"});
  // A NUL-separated list carries any name.
  fs::remove_all(out_), fs::create_directories(out_);
  // The NUL is added as a character because a string literal converted to std::string would end at
  // it.
  ASSERT_TRUE(rv::test::WriteTextFile(dir_ / "names0", std::string("odd/new\nline.dng") + '\0'));
  EXPECT_EQ(Run({"--input-list0=names0", "-o", "out", "-q"}).exitCode, 0);
  // The file on disk has a real line break in its name; the \n written as two characters belongs
  // to the printed lines only.
  EXPECT_EQ(Tree(out_), (std::vector<std::string>{"new\nline.jpg"}));
}

TEST_F(BatchTest, AFileReachedThroughTwoFoldersKeepsTheFirstWaysSubFolder) {
  fs::remove(Card("notes.dng"));
  struct Case {
    std::vector<std::string> inputs;
    const char* output;
  };
  // c.dng is found through both folders but converted once, and the input named first decides its
  // place. Seen from card it lies in sub, giving sub/c.jpg; seen from card/sub it lies at the top,
  // giving c.jpg.
  for (const Case& c : {Case{{"card", "card/sub"}, "sub/c.jpg"}, Case{{"card/sub", "card"}, "c.jpg"}}) {
    fs::remove_all(out_), fs::create_directories(out_);
    std::vector<std::string> args{"-o", "out", "--recursive", "-q"};
    for (const auto& input : c.inputs) args.insert(args.end(), {"-i", input});
    EXPECT_EQ(Run(args).exitCode, 0);
    const auto tree = Tree(out_);
    EXPECT_EQ(std::count(tree.begin(), tree.end(), c.output), 1) << c.inputs[0];
  }
}

TEST_F(BatchTest, ABatchWhoseFilesAreAllSkippedSucceeds) {
  fs::remove(Card("notes.dng"));
  // Fills the output folder, so that the second run finds each of its outputs already there.
  ASSERT_EQ(Run({"-i", "card", "-o", "out", "-q"}).exitCode, 0);
  const auto r = Run({"-i", "card", "-o", "out", "--if-exists=SKIP"});
  EXPECT_EQ(r.exitCode, 0) << r.out;
  const auto lines = SplitLines(r.out);
  ASSERT_GE(lines.size(), 2u);
  // The last line is the tally, so the verdict is the one before it.
  EXPECT_EQ(lines[lines.size() - 2], "Conversion complete");
}

TEST_F(BatchTest, TheProgressLineFitsANarrowTerminal) {
  // script runs the program on a terminal of its own, whose width stty can set; where the two
  // cannot be used, the test is skipped.
  if (Shell("command -v script stty >/dev/null && echo yes").out != "yes\n") GTEST_SKIP() << "no script(1)";
  for (int i = 0; i < 4; ++i) Dng("four/f" + std::to_string(i) + ".dng");
  // On a terminal 20 columns wide: a longer line would wrap, and each redraw leave a copy.
  const auto r = Shell("script -qec 'stty cols 20; \"$VELINXCMD\" -i four -o out --jobs=1' /dev/null");
  std::size_t drawn = 0;
  // ESC [ K clears the line from the cursor on and is three characters long, hence at + 3. What
  // follows it, up to the next carriage return or line feed, is the text of one redraw.
  for (std::size_t at = r.out.find("\033[K"); at != std::string::npos; at = r.out.find("\033[K", at + 1)) {
    const std::string rest = r.out.substr(at + 3, r.out.find_first_of("\r\n", at + 3) - at - 3);
    if (rest.empty() || !std::isdigit(static_cast<unsigned char>(rest[0]))) continue;  // a cleared line
    ++drawn;
    // Strictly less than 20, so the last column stays free.
    EXPECT_LT(rest.size(), 20u) << rest;
  }
  // Without this, a run that drew no progress at all would pass, as the loop would have had
  // nothing to measure.
  EXPECT_GE(drawn, 1u) << r.out;
  EXPECT_EQ(Tree(out_).size(), 4u);
}
