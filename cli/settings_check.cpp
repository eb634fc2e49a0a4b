/*
 * Takes a single-file run from the parsed job to its exit code. The input file and output folder
 * are settled first, then the output format and the processing settings are checked, and only then
 * is the file queued and converted on a worker thread. The checking stages return an error text,
 * and the first one that is not empty ends the run. The stages share the job, which the earlier
 * ones complete for the later ones, while the worker's result comes back through gProgress.
 */
#include "cli/settings_check.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

#include "cli/debug_report.h"
#include "cli/driver.h"
#include "engine/console.h"
#include "engine/failure_line.h"
#include "engine/load/failure_reason.h"
#include "engine/load/file_info.h"
#include "engine/job.h"
#include "engine/finish/output.h"
#include "engine/steps/steps.h"
#include "engine/worker.h"
#include "formats/format_tables.h"
#include "formats/product.h"
#include "settings/settings.h"
#include "text/language_table.h"
#include "text/strings.h"
#include "text/template.h"

namespace rv {

namespace {

// The two switches are independent: debug lines still appear in a quiet run. Fail looks at
// neither, so an error text is printed in every case.
struct Check {
  bool quiet;
  bool debug;

  void Status(const char* group, const char* key) const {
    if (!quiet) PrintLine(GetText(group, key));
  }
  void Debug(const std::string& line) const {
    if (debug) PrintLine(line);
  }
  static int Fail(const std::string& text) {
    PrintLine(text);
    return kExitError;
  }
};

// The text after the last dot, up to a blank or a slash.
std::string ExtensionOf(const std::string& path) {
  // The case is kept: "shot.JPG" gives "JPG". A name without a dot, or with nothing after it,
  // gives an empty text.
  const auto dot = path.rfind('.');
  if (dot == std::string::npos) return {};
  const std::string rest = path.substr(dot + 1);
  return rest.substr(0, rest.find_first_of(" /\\"));
}

std::string CurrentFolder() {
  char buffer[4096];
  // getcwd returns null when the path does not fit the buffer or cannot be determined; "./" then
  // stands in, so the result ends with a slash either way.
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) + "/" : std::string("./");
}

// Settles InputFile and OutputFolder; returns the error text, empty when both are fine.
std::string SettleFiles(ConversionJob& job, const Check& check) {
  check.Debug("Input: " + job.InputFolder);
  // InputFolder arrives holding the value of -i. It is copied before the clear, and the file name
  // moves on to InputFile.
  const std::string input = job.InputFolder;
  job.InputFolder.clear();
  if (ExtensionOf(input).empty()) return "Error: Invalid input file";
  job.InputFile = input;
  if (!IsNonEmptyFile(job.InputFile)) {
    // The check's own line stands alone; why the file is no input goes to the debug report.
    if (const auto problem = ReadProblem(input)) check.Debug("Input problem: " + *problem);
    return "Error: Invalid input file";
  }

  // Takes the input's own folder, slash included: "/tmp/a.jpg" gives "/tmp/". For a bare "a.jpg"
  // rfind finds nothing, npos + 1 wraps to 0 and the folder stays empty, which SettleOutputFolder
  // turns into the current folder.
  if (job.OutputFolder.empty()) job.OutputFolder = job.InputFile.substr(0, job.InputFile.rfind('/') + 1);
  check.Debug("Output: " + job.OutputFolder);
  return SettleOutputFolder(job);
}

}  // namespace

std::string SettleOutputFolder(ConversionJob& job) {
  if (job.OutputFolder.starts_with("..")) return "Error: Incorrect output folder";
  // Relative folders mean the current folder: the program's own folder is a system folder here.
  if (!job.OutputFolder.starts_with("/")) {
    // With "/home/u" as the current folder, "./out" becomes "out", then "/home/u/out", and the
    // next step adds the final slash.
    if (job.OutputFolder.starts_with("./")) job.OutputFolder.erase(0, 2);
    job.OutputFolder = CurrentFolder() + job.OutputFolder;
  }
  if (!job.OutputFolder.ends_with("/")) job.OutputFolder += "/";
  // Tested last, on the completed path. A missing folder is an error; it is not created here.
  if (!IsFolder(job.OutputFolder)) return "Error: Invalid output folder";
  return {};
}

namespace {

std::string CheckOutputFormat(const Settings& s, ConversionJob& job, const Check& check) {
  // The defaults are filled in first because the report lines and the checks below look up their
  // settings by these two names.
  if (job.InputType.empty()) job.InputType = PrimaryInputExtensions().front();
  if (job.OutputExtension.empty()) job.OutputExtension = PrimaryOutputExtensions().front();
  check.Debug("Conversion: " + job.OutputExtension);
  const auto& outputs = PrimaryOutputExtensions();
  // The comparison is exact, case included.
  if (std::find(outputs.begin(), outputs.end(), job.OutputExtension) == outputs.end())
    return "Error: Invalid conversion type";
  // Printed ahead of the value checks, so the debug report also shows a value that is then
  // refused.
  for (const auto& line : FormatReportLines(s, "Input", job.InputType)) check.Debug(line);
  for (const auto& line : FormatReportLines(s, "Output", job.OutputExtension)) check.Debug(line);
  if (!IsAllowedBpp(job.OutputExtension, OutputBppSetting(job.OutputExtension, s)))
    return "Error: Invalid " + job.OutputExtension + "-bpp value";
  // The quality counts only for the chosen format: a JpgQuality of 0 does not stop a webp run.
  // Both 1 and 100 are accepted.
  if (job.OutputExtension == "jpg" && (s.JpgQuality < 1 || s.JpgQuality > 100))
    return "Error: Invalid jpg-quality value";
  if (job.OutputExtension == "webp" && (s.WebpQuality < 1 || s.WebpQuality > 100))
    return "Error: Invalid webp-quality value";
  return {};
}

int ConvertQueued(const Settings& s, ConversionJob& job, const Check& check) {
  PrepareOutputFormat(job.OutputExtension, s, job);
  check.Status("General", "Importing");
  const std::string ext = AsciiLower(ExtensionOf(job.InputFile));
  // A txt or lst file is turned away before AddInputFile is called, so the count is 0 for it and
  // for a file that AddInputFile does not accept.
  const int queued = (ext != "txt" && ext != "lst" && AddInputFile(job.InputFile)) ? 1 : 0;
  if (!check.quiet)
    PrintLine(FillTemplate(GetText("Msg", "Import complete"), std::to_string(queued)));
  if (queued == 0) {
    PrintLine(GetText("Msg", "Conversion is not complete"));
    PrintLine(GetText("Msg", "Empty input files"));
    return kExitNothingConverted;
  }
  check.Status("General", "Converting");
  // Reset before the thread starts: ConvertedCount is read back as the result, so a count left
  // from earlier would be taken for this run's.
  gProgress.CurrentIndex = 0;
  gProgress.CurrentFile.clear();
  gProgress.ConvertedCount = 0;
  gProgress.KeepRunning = 1;
  // The immediate join makes the conversion blocking and ensures that the worker's writes are
  // visible when the count is read.
  std::thread(ConversionWorker).join();

  const int converted = gProgress.ConvertedCount;
  if (converted == 0) {
    PrintLine(GetText("Msg", "Conversion is not complete"));
    return kExitNothingConverted;
  }
  if (!check.quiet) {
    PrintLine(GetText("Msg", "Conversion complete"));
    PrintLine(FillTemplate(GetText("Msg", "Files converted"), std::to_string(converted), std::to_string(queued)));
  }
  // Success needs every queued file converted; anything less gives the same exit code as no
  // conversion.
  return converted == queued ? kExitOk : kExitNothingConverted;
}

}  // namespace

int RunSettingsCheck(bool quiet) {
  Settings& s = gSettings;
  ConversionJob& job = gJob;
  // LogMode becomes "DEBUG" through the -d option.
  const Check check{quiet, job.LogMode == "DEBUG"};
  SetQuietRun(quiet);
  check.Status("General", "Preparing");

  // Goes first because the later stages need InputFile and OutputFolder in the job, and a bad path
  // ends the run before any setting is checked.
  if (auto error = SettleFiles(job, check); !error.empty()) return Check::Fail(error);
  // The watermark font, when one is asked for, stays loaded for the whole conversion.
  WatermarkFontLease font;
  if (auto error = CheckConversionSettings(s, job, check.debug, font); !error.empty()) return Check::Fail(error);
  return ConvertQueued(s, job, check);
}

std::string CheckConversionSettings(const Settings& s, ConversionJob& job, bool debug, WatermarkFontLease& font) {
  // Quiet is fixed to true as only Debug is used here, and Debug ignores it.
  const Check check{true, debug};
  if (auto error = CheckOutputFormat(s, job, check); !error.empty()) return error;
  // The lambda holds check by reference, so it must not be kept beyond this call. The font lease
  // belongs to the caller, which lets a loaded font outlive the checks.
  return CheckProcessing(s, [&](const std::string& line) { check.Debug(line); }, font);
}

}  // namespace rv
