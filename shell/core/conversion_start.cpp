// StartConversion's checks and the progress window's texts.
#include "shell/core/conversion_start.h"

#include <filesystem>
#include <system_error>

#include "engine/finish/output.h"
#include "engine/steps/steps.h"
#include "formats/keywords.h"
#include "formats/product.h"
#include "shell/core/recent_folders.h"
#include "text/language_table.h"
#include "text/strings.h"
#include "text/template.h"

namespace rv::shell {

namespace {

// The error_code overloads turn a missing or unreadable path into false instead of an exception.
bool SizeAboveZero(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  const auto size = std::filesystem::file_size(path, ec);
  return !ec && size > 0;
}

const TextRef kNotComplete{"Msg", "Conversion is not complete", ""};
const TextRef kPreparing{"General", "Preparing", ""};

// go keeps its default false, which is what marks the start as refused.
ConversionStart Stop(TextRef status, TextRef message) {
  ConversionStart r;
  r.status = std::move(status);
  r.message = std::move(message);
  return r;
}

// UTF-8: the byte offset of code point `index` (text.size() when beyond).
size_t OffsetOfCodePoint(const std::string& text, int index) {
  // Bytes of the form 10xxxxxx continue a character and are not counted, so a cut never splits
  // one. In "aéb" the é takes bytes 1 and 2, so index 2 gives offset 3.
  size_t i = 0;
  for (int n = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (n++ == index) return i;
  }
  return text.size();
}

}  // namespace

std::string TextRef::Text() const { return FillTemplate(GetText(group, key), value); }

ConversionStart PrepareConversion(const std::string& inputFieldText, const std::string& folderListText,
                                  int formatData, Settings& s, ConversionJob& job, InputFileList& files,
                                  const FontLoader& loadFont) {
  // The one input file.
  job.InputFile = TrimBlanks(inputFieldText);
  // The list is emptied first, so an input that is not accepted leaves it empty and is reported
  // below as "Empty input files", not as a file left from an earlier start.
  files.clear();
  if (IsQueueableInput(job.InputFile))
    files[job.InputFile] = QueuedFile{1, ""};
  TakeOutputChoice(folderListText, formatData, job);
  // Input, folder and resize checks; a failure stops the start as not complete.
  if (files.empty()) return Stop(kNotComplete, {"Msg", "Empty input files", ""});
  return PrepareOutput(s, job, loadFont);
}

void TakeOutputChoice(const std::string& folderListText, int formatData, ConversionJob& job) {
  // The output folder as the list shows it, output extension by the item's data.
  job.OutputFolder = TrimBlanks(folderListText);
  const auto& outputs = PrimaryOutputExtensions();
  const size_t index = formatData >= 0 && static_cast<size_t>(formatData) < outputs.size()
                           ? static_cast<size_t>(formatData) : 0;
  job.OutputExtension = outputs.empty() ? std::string() : outputs[index];
}

ConversionStart PrepareOutput(Settings& s, ConversionJob& job, const FontLoader& loadFont) {
  // The emptiness check must come before back(), which is undefined on an empty string. From the
  // next line on the folder ends with "/", the form that the directory check, the message and the
  // history all receive.
  if (job.OutputFolder.empty()) return Stop(kNotComplete, {"Msg", "Empty output folder", ""});
  if (job.OutputFolder.back() != '/') job.OutputFolder += '/';
  std::error_code ec;
  if (!std::filesystem::is_directory(job.OutputFolder, ec))
    return Stop(kNotComplete, {"Msg", "Invalid output folder", job.OutputFolder});
  if (s.DoImageResize != 0) {
    if (s.ImageWidth == 0) return Stop(kNotComplete, {"Msg", "Invalid width", ""});
    if (s.ImageHeight == 0) return Stop(kNotComplete, {"Msg", "Invalid height", ""});
  }
  // The watermark; a failure here leaves the status at "Preparing".
  bool fontLoaded = false;
  // An empty loadFont means the engine's own loader. No later check can refuse a start that loaded
  // the font, because the picture checks belong to the other watermark mode, so fontLoaded always
  // reaches the caller for FinishConversion.
  if (s.DoWatermark == kWatermarkText) {
    fontLoaded = loadFont ? loadFont(s) : LoadWatermarkFont(s);
    if (!fontLoaded) return Stop(kPreparing, {"Msg", "Invalid watermark font", s.Font});
  }
  if (s.DoWatermark == kWatermarkImage) {
    if (s.WatermarkImage.empty()) return Stop(kPreparing, {"Msg", "Empty watermark image", ""});
    // The cheap size check runs first, so a missing or empty file is refused without trying to
    // read it as a picture.
    if (!SizeAboveZero(s.WatermarkImage) || !WatermarkPictureReadable(s.WatermarkImage))
      return Stop(kPreparing, {"Msg", "Invalid watermark image", s.WatermarkImage});
  }
  // Everything checked: the output format, then the folder joins the history.
  PrepareOutputFormat(job.OutputExtension, s, job);
  ConversionStart r;
  r.go = true;
  r.fontLoaded = fontLoaded;
  r.refreshFolderList = AddRecentOutputFolder(s, job.OutputFolder);
  r.status = {"General", "Converting", ""};
  return r;
}

// Pass the result of the matching start and settings whose DoWatermark has not changed since, as
// both decide whether the font is freed.
void FinishConversion(const ConversionStart& start, const Settings& s) {
  if (s.DoWatermark == kWatermarkText && start.fontLoaded) FreeWatermarkFont();
}

int CharacterCount(const std::string& text) {
  int n = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

std::string ShortenMiddle(const std::string& text, int maxChars) {
  const int count = CharacterCount(text);
  if (text.empty() || count <= maxChars) return text;
  // Both ends get the same share, so an even maxChars leaves one character unused: "abcdefghij"
  // with 8 gives h = 2 and "ab...ij", 7 characters. At 4 or less only "..." remains.
  const int h = maxChars > 3 ? (maxChars - 3) / 2 : 0;
  return text.substr(0, OffsetOfCodePoint(text, h)) + "..." + text.substr(OffsetOfCodePoint(text, count - h));
}

std::string ProgressFileLine(const std::string& file, int maxWidth, const TextMeasure& measure) {
  if (measure(file) <= maxWidth) return file;
  // More characters never make the line narrower: the longest that fits, by halving.
  int fits = 3, tooWide = CharacterCount(file);
  // fits starts at 3, the bare "...", accepted without measuring; tooWide starts at the full
  // length, just measured as too wide. With 20 characters of which 12 fit, the middles are 11
  // (fits), 15 and 13 (too wide) and 12 (fits), ending at 12. A file of at most 3 characters skips
  // the loop and comes back whole.
  while (tooWide - fits > 1) {
    const int middle = (fits + tooWide) / 2;
    (measure(ShortenMiddle(file, middle)) <= maxWidth ? fits : tooWide) = middle;
  }
  return ShortenMiddle(file, fits);
}

std::string ProgressTitle(int index, int n) {
  return GetText("Dialog", "Convert Progress") + " " +
         FillTemplate(GetText("Msg", "Progress"), std::to_string(index), std::to_string(n));
}

std::string FileFailedText(const std::string& file, const std::string& reason) {
  // Only the part after the last "/" is shown; a path without one is shown whole.
  const size_t slash = file.rfind('/');
  const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
  return FillTemplate(GetText("Msg", "File failed"), name, reason.empty() ? "not converted" : reason);
}

ProgressEnd ProgressEndTexts(bool cancelled, int lastIndex, int converted, int n, const std::string& failedFile,
                             const std::string& reason) {
  ProgressEnd end;
  const std::string progress = FillTemplate(GetText("Msg", "Progress"), std::to_string(lastIndex), std::to_string(n));
  // A failed file counts only while fewer than n were converted. The failure text is set before
  // the branches, so a cancelled run carries it too, although its status and line mention only the
  // stop.
  const bool failed = !failedFile.empty() && converted < n;
  if (failed) end.failure = FileFailedText(failedFile, reason);
  if (cancelled) {
    end.status = GetText("Msg", "Conversion is not complete");
    end.line = end.status;
    end.title = end.status + " " + progress;
  } else if (failed) {
    // Stopped by its file, as the command line says it; the count line stays as it was.
    end.title = GetText("Msg", "Conversion is not complete") + " " + progress;
    end.status = GetText("Msg", "Conversion is not complete") + ": " + end.failure;
    end.line = FillTemplate(GetText("Msg", "Files converted"), std::to_string(converted), std::to_string(n));
  } else {
    // Only this branch fills the bar; the cancelled and failed ones keep the default false.
    end.status = GetText("Msg", "Conversion complete");
    end.title = end.status + " " + progress;
    end.line = FillTemplate(GetText("Msg", "Files converted"), std::to_string(converted), std::to_string(n));
    end.fullBar = true;
  }
  return end;
}

}  // namespace rv::shell
