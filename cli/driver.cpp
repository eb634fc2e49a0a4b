/*
 * Turns a parameter list into an exit code, or into an empty result that tells the caller to open
 * the window. The shared gSettings and gJob are reset first, then the first parameter alone
 * decides whether a direct request such as help or version ends the run. Otherwise ParseOptions
 * writes the parameters over the reset values, and the conversion that follows works from the same
 * globals.
 */
#include "cli/driver.h"

#include <filesystem>

#include "cli/batch_driver.h"
#include "cli/cameras.h"
#include "cli/graphical.h"
#include "cli/options.h"
#include "cli/settings_check.h"
#include "cli/terminal.h"
#include "engine/console.h"
#include "engine/job.h"
#include "formats/format_tables.h"
#include "formats/product.h"
#include "product_data.h"
#include "settings/settings.h"
#include "text/language_table.h"
#include "text/template.h"

namespace rv {

namespace {

// %s1% is the program name, %s2% a primary input extension.
constexpr const char* kHelpTemplate[] = {
    " ",
    "Usage: %s1% -i <filename> [options]",
    " ",
    "  %s1% -i example.%s2%",
    "  %s1% -i /tmp/example.%s2%",
    "  %s1% -i /tmp/example.%s2% -o /tmp/converted",
    "  %s1% -i /tmp/example.%s2% -o /tmp/converted --jpg-quality=95",
    " ",
    "Options:",
    " ",
    "  -h, -?, --help            Display this help and exit",
    "  -i FILE, --input=FILE     Set input file",
    "  -o PATH, --output=PATH    Set output folder",
    "  -c STR, --conversion=STR  Set output extension, STR = (jpg | bmp | ...)",
    " ",
    "Advanced options:",
    " ",
    "  --width=NUM               Set output image width",
    "  --height=NUM              Set output image height",
    "  --filename-mask=STR       Define output filename format",
    "  --flip-horizontal         Flip output image horizontally",
    "  --flip-vertical           Flip output image vertically",
    "  --brightness=NUM          Set output image brightness, NUM = -100..100",
    "  --contrast=NUM            Set output image contrast, NUM = -100..100",
    "  --gamma=NUM               Set output image gamma, NUM = 0.01..9.99",
    "  --invert                  Invert output image",
    "  --greyscale               Greyscale output image",
    "  --profile=FILE            Set configuration file with required settings",
    "    ...                     Refer documentation for all available options",
    " ",
    "Other options:",
    " ",
    "  -q, --quiet               Don't print status messages to stdout",
    "  -d, --debug               Print debug information to stdout",
    "  -p, --pause               Pause at exit",
    "  -v, --version             Display version information and exit",
};

// Drops the folder and the last extension: "/opt/bin/velinxcmd" becomes "velinxcmd".
std::string ProgramName(const std::string& programPath) {
  return std::filesystem::path(programPath).stem().string();
}

void PrintBanner() {
  PrintLine(ProgramTitle());
  PrintLine(product::kCopyright);
  PrintLine(product::kWebsite);
  PrintLine(" ");
}

}  // namespace

std::vector<std::string> HelpLines(const std::string& programName) {
  // Needs at least one entry, because its size is the divisor of the random draw below.
  const auto& inputs = PrimaryInputExtensions();
  std::vector<std::string> lines;
  for (const char* line : kHelpTemplate) {
    // One element today; a random element per line keeps the help honest for more.
    const std::string& ext = inputs[static_cast<std::size_t>(DrawRandomNumber()) % inputs.size()];
    lines.push_back(FillTemplate(line, programName, ext));
  }
  return lines;
}

std::optional<int> RunCommandLine(const std::string& programPath, const std::vector<std::string>& params) {
  // Returns before anything is reset, so a start without parameters leaves the globals untouched.
  if (params.empty()) return std::nullopt;

  FillInputFormatTable();
  FillOutputFormatTable();
  ResetConversionJob();
  // Must come before ParseOptions: a later reset would wipe out the values the parameters have
  // stored.
  ResetSettings(gSettings, true);
  LoadLanguageTable();

  // OptionName gives upper case and cuts long names at "=", so "-v" and "--version=1" both ask for
  // the version.
  const std::string first = OptionName(params.front());
  if (first == "-U") return RunShell(ShellMode::UninstallPage, {});
  if (first == "-T") return RunShell(ShellMode::Screenshots, params.size() > 1 ? OptionValue(params[1]) : "");
  if (first == "-V" || first == "--VERSION") {
    SetConsoleTitle(ProgramTitle());
    PrintLine(MakeVersionText(kVersionNumber));
    return kExitOk;
  }
  if (first == "--CAMERAS") return RunCamerasList();
  if (first == "-H" || first == "-?" || first == "--HELP") {
    SetConsoleTitle(ProgramTitle());
    for (const auto& line : HelpLines(ProgramName(programPath))) PrintLine(line);
    return kExitOk;
  }

  RunFlags flags;
  const std::string error = ParseOptions(params, gSettings, gJob, flags);
  if (!error.empty()) {
    SetConsoleTitle(ProgramTitle());
    PrintLine("Error: " + error);
    // ParseOptions stops at the first error, so flags holds only what came before it: "-p" ahead
    // of the bad option pauses, behind it does not.
    if (flags.pause) WaitForKey();
    return kExitError;
  }
  // ParseOptions sets this for an input or an input list only: "--width=100" alone converts
  // nothing and lets the window open.
  if (!gJob.CommandLineRun) return std::nullopt;

  SetConsoleTitle(ProgramTitle());
  if (!flags.quiet) PrintBanner();
  // The batch takes its inputs, lists, shard and report from flags; the single-file run finds its
  // one input in gJob and needs only the quiet switch.
  const int code = IsBatchRun(flags, gSettings) ? RunBatch(flags) : RunSettingsCheck(flags.quiet);
  // Waits after the run, so the result lines are already on screen. When standard input is no
  // terminal, WaitForKey returns at once.
  if (flags.pause) {
    PrintLine("Press any key to exit.");
    WaitForKey();
  }
  return code;
}

}  // namespace rv
