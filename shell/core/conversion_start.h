#pragma once
// The decisions of a conversion started from the window, without the toolkit.
#include <functional>
#include <string>

#include "engine/job.h"
#include "settings/settings.h"

namespace rv::shell {

// A text of the text table: [group] key, filled with value as first template value when
// value is not empty.
struct TextRef {
  std::string group;
  std::string key;
  std::string value;
  bool empty() const { return key.empty(); }
  std::string Text() const;  // GetText + FillTemplate
};

// The outcome of StartConversion's checks.
struct ConversionStart {
  bool go = false;               // all checks passed: run the progress window
  TextRef status;                // the status text to show now
  TextRef message;               // the warning to show when !go
  bool fontLoaded = false;       // the watermark font was loaded (free it after the run)
  bool refreshFolderList = false;  // AddRecentOutputFolder returned true
};

// Loads the text watermark's font; the default is LoadWatermarkFont of the engine.
using FontLoader = std::function<bool(const Settings&)>;

// The part of StartConversion before the progress window: reads the window's texts, fills
// the job and the input file list, checks, prepares the output format and records the
// output folder. formatData is the item data of the selected OutputFormatList item (an
// index of PrimaryOutputExtensions; an index outside it stands for the first entry).
// On failure nothing but the job's InputFile, OutputFolder, OutputExtension and the input
// list have changed; the recent folders are untouched.
ConversionStart PrepareConversion(const std::string& inputFieldText, const std::string& folderListText,
                                  int formatData, Settings& s, ConversionJob& job, InputFileList& files,
                                  const FontLoader& loadFont = {});

// The output folder as the list shows it and the output extension of the selected item's
// data, into the job.
void TakeOutputChoice(const std::string& folderListText, int formatData, ConversionJob& job);
// PrepareConversion from the output folder check on, once the inputs are known: the folder,
// resize and watermark checks, the output format, the folder into the history.
ConversionStart PrepareOutput(Settings& s, ConversionJob& job, const FontLoader& loadFont = {});

// After the progress window: frees the watermark font when DoWatermark is 1 and
// PrepareConversion loaded it.
void FinishConversion(const ConversionStart& start, const Settings& s);

// ShortenMiddle: text unchanged unless it is not empty and longer than maxChars
// characters; then the first h, "...", the last h characters with h = (maxChars - 3) / 2
// rounded down (0 at least). Characters are UTF-8 code points.
std::string ShortenMiddle(const std::string& text, int maxChars);
// Number of UTF-8 code points of text.
int CharacterCount(const std::string& text);

// The progress window's texts.
// The pixel width of a text in the font it is shown in.
using TextMeasure = std::function<int(const std::string& text)>;
// The file line: the file itself when measure gives it at most maxWidth pixels, else its
// ShortenMiddle with the most characters that fits ("..." alone when nothing else does).
std::string ProgressFileLine(const std::string& file, int maxWidth, const TextMeasure& measure);
// [Dialog] "Convert Progress", a blank and [Msg] "Progress" filled with index and n.
std::string ProgressTitle(int index, int n);

// What the window shows once the worker has ended.
struct ProgressEnd {
  std::string status;   // main window status bar
  std::string title;    // progress window title
  std::string line;     // control 348
  std::string failure;  // why the file failed, under the bar ("" when none did)
  bool fullBar = false; // set the bar to N + 1
};
// A file that failed, in the words the command line uses for it: "x.cr2 failed: the file is
// cut short" (the reason "not converted" when the worker gave none).
std::string FileFailedText(const std::string& file, const std::string& reason);
// failedFile and reason: the last file the worker could not convert, "" when none. A run that
// was not stopped but failed its file ends as stopped, with the reason in the status bar.
ProgressEnd ProgressEndTexts(bool cancelled, int lastIndex, int converted, int n, const std::string& failedFile = {},
                             const std::string& reason = {});

}  // namespace rv::shell
