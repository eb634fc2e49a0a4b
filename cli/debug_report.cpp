/*
 * Checks the processing settings and reports them as "label: value" lines in a single pass.
 * CheckProcessing wraps the caller's sink in a Reporter and hands it to each group in turn:
 * transform, adjustment, frame, watermark, naming, extensions. The first group that finds a bad
 * value returns its error line, and nothing after it is reported. A text watermark's font is
 * loaded on the way and stays loaded through the caller's lease. FormatReportLines stands apart:
 * it builds lines from the settings table without checking anything.
 */
#include "cli/debug_report.h"

#include <cstdio>

#include "engine/load/file_info.h"
#include "engine/steps/steps.h"
#include "formats/keywords.h"

namespace rv {

namespace {

std::string Num(int value) { return std::to_string(value); }
std::string Kw(int family, int code) { return CodeToKeyword(family, code); }

// Always two decimals: 1 is shown as "1.00".
std::string Gamma(float gamma) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(gamma));
  return buffer;
}

// A negative family marks a field shown as its plain text. Otherwise that text must be a number,
// since std::stoi throws on anything else, and the code becomes a keyword. Compression codes are
// looked up together with the row's format.
std::string RowValue(const Settings& s, const FieldRow& row) {
  if (row.family < 0) return FieldText(s, row);
  const int code = std::stoi(FieldText(s, row));
  return row.family == kFamCompression ? CompressionKeyword(row.format, code) : Kw(row.family, code);
}

// Holds the sink by reference, so it must not outlive the call that was given the sink.
struct Reporter {
  const ReportSink& debug;
  void operator()(const std::string& label, const std::string& value) const { debug(label + ": " + value); }
};

// Returns "" or an error line. The rotation and resize values are reported only when their step is
// on, so a width of 0 passes while resizing is off. The flips are reported either way.
std::string CheckTransform(const Settings& s, const Reporter& say) {
  if (s.DoImageRotation) {
    say("Image Rotation Type", Kw(kFamRotationType, s.ImageRotationType));
    say("Image Rotation", Num(s.ImageRotation));
    say("Image Rotation Back Color", s.ImageRotationBackColor);
  }
  if (s.DoImageResize) {
    say("Width", Num(s.ImageWidth) + " " + Kw(kFamSizeUnit, s.ImageWidthUnit));
    // Tested after its own line has gone out, so the report shows the refused value; height is
    // then never reached.
    if (s.ImageWidth == 0) return "Error: Invalid width value";
    say("Height", Num(s.ImageHeight) + " " + Kw(kFamSizeUnit, s.ImageHeightUnit));
    if (s.ImageHeight == 0) return "Error: Invalid height value";
    say("Keep Aspect Ratio", Num(s.KeepAspectRatio));
    say("Image Resize Type", Kw(kFamResizeType, s.ImageResizeType));
    say("Image Resize Algorithm", Kw(kFamResizeAlgorithm, s.ImageResizeAlgorithm));
  }
  say("Flip Horizontal", Num(s.DoImageFlipHorizontal));
  say("Flip Vertical", Num(s.DoImageFlipVertical));
  return {};
}

// The ranges apply only while colour correction is on; with it off, an out-of-range brightness is
// neither reported nor refused.
std::string CheckAdjustment(const Settings& s, const Reporter& say) {
  if (s.DoImageColorCorrection) {
    say("Brightness", Num(s.ImageBrightness));
    // Both ends are allowed: -100 and 100 pass, 101 is refused. Contrast follows the same rule.
    if (s.ImageBrightness < -100 || s.ImageBrightness > 100) return "Error: Invalid brightness value";
    say("Contrast", Num(s.ImageContrast));
    if (s.ImageContrast < -100 || s.ImageContrast > 100) return "Error: Invalid contrast value";
    say("Gamma", Gamma(s.ImageGamma));
    // Written as a positive range test so NaN fails too.
    if (!(s.ImageGamma >= 0.01f && s.ImageGamma <= 9.99f)) return "Error: Invalid gamma value";
    say("Invert", Num(s.ImageInvert));
  }
  say("Greyscale", Num(s.DoImageGreyscale));
  if (s.DoImageThreshold) say("Image Threshold", Num(s.ImageThreshold));
  if (s.DoImageDither) say("Image Dithering Algorithm", Kw(kFamDitherAlgorithm, s.ImageDitherAlgorithm));
  return {};
}

// Nothing here can fail, hence no return value. Any frame kind other than solid gets just the
// first line.
void ReportFrame(const Settings& s, const Reporter& say) {
  say("Frame", Kw(kFamDoFrame, s.DoFrame));
  if (s.DoFrame != kFrameSolid) return;
  say("Frame left", Num(s.SolidLeft));
  say("Frame right", Num(s.SolidRight));
  say("Frame top", Num(s.SolidTop));
  say("Frame bottom", Num(s.SolidBottom));
  say("Frame left color", s.SolidLeftColor);
  say("Frame right color", s.SolidRightColor);
  say("Frame top color", s.SolidTopColor);
  say("Frame bottom color", s.SolidBottomColor);
  say("Frame opacity", Num(s.SolidOpacity));
}

// Reports the chosen kind of watermark and tests what it depends on: the font for text, the
// picture file for an image. Any other kind gets just the first line and passes.
std::string CheckWatermark(const Settings& s, const Reporter& say, WatermarkFontLease& font) {
  say("Watermark", Kw(kFamDoWatermark, s.DoWatermark));
  if (s.DoWatermark == kWatermarkText) {
    say("Watermark text", s.WatermarkText);
    say("Watermark font", s.Font);
    say("Watermark font size", Num(s.FontSize));
    say("Watermark font leading", Num(s.FontLeading));
    say("Watermark font color", s.FontColor);
    say("Watermark font style", Kw(kFamFontStyle, s.FontStyle));
    say("Watermark font effect", Kw(kFamFontEffect, s.FontEffect));
    say("Watermark text antialiasing", Num(s.TextAntialiasing));
    say("Watermark text alignment", Kw(kFamTextAlignment, s.TextAlignment));
    say("Watermark text padding", Num(s.TextPadding));
    say("Watermark text opacity", Num(s.TextOpacity));
    say("Watermark background color", s.BackColor);
    say("Watermark background opacity", Num(s.BackOpacity));
    say("Watermark boundary", Kw(kFamBoundary, s.TextBoundary));
    say("Watermark position", Kw(kFamPosition, s.TextPosition));
    say("Watermark offset (x/y)", Num(s.TextXOffset) + "/" + Num(s.TextYOffset));
    say("Watermark rotation", Num(s.TextRotation));
    say("Watermark size/mode", Kw(kFamSize, s.TextSize));
    // Loaded last, once all text settings are reported. The lease belongs to the caller, so the
    // font outlives this check and is there for the conversion.
    if (!font.Load(s)) return "Error: Invalid watermark font";
  }
  if (s.DoWatermark == kWatermarkImage) {
    say("Watermark image", s.WatermarkImage);
    say("Watermark greyscale", Num(s.ImageGreyscale));
    say("Watermark opacity", Num(s.ImageOpacity));
    say("Watermark boundary", Kw(kFamBoundary, s.ImageBoundary));
    say("Watermark position", Kw(kFamPosition, s.ImagePosition));
    say("Watermark offset (x/y)", Num(s.ImageXOffset) + "/" + Num(s.ImageYOffset));
    say("Watermark rotation", Num(s.WatermarkImageRotation));
    say("Watermark size/mode", Kw(kFamSize, s.ImageSize));
    // The file test comes first; reading the picture is tried only when the file exists with some
    // content.
    if (!IsNonEmptyFile(s.WatermarkImage) || !WatermarkPictureReadable(s.WatermarkImage))
      return "Error: Invalid watermark image";
  }
  return {};
}

// The custom time is reported only when the timestamp mode uses it.
void ReportNaming(const Settings& s, const Reporter& say) {
  say("Filename Mask", s.FilenameMask);
  say("File Timestamp", Kw(kFamFileTimestamp, s.FileTimestamp));
  if (s.FileTimestamp == kTimestampCustom) say("Custom Timestamp", Num(s.CustomTimestamp));
  say("Keep Subfolders", Num(s.KeepSubfolders));
}

// The settings beyond the classic groups, one line each in table order.
void ReportExtensions(const Settings& s, const Reporter& say) {
  for (const auto& row : SettingsTable())
    if (std::string_view(row.group) == "Extensions") say(row.ReportLabel(), RowValue(s, row));
}

}  // namespace

// Frees only after a successful Load, so a lease that went through a run without a text watermark
// leaves the font functions alone.
WatermarkFontLease::~WatermarkFontLease() {
  if (loaded_) FreeWatermarkFont();
}

// The result is kept because the destructor decides by it whether there is a font to free.
bool WatermarkFontLease::Load(const Settings& s) {
  loaded_ = LoadWatermarkFont(s);
  return loaded_;
}

// Takes the rows whose group and format both match exactly, in table order. No match gives an
// empty list, not an error.
std::vector<std::string> FormatReportLines(const Settings& s, std::string_view group, std::string_view format) {
  std::vector<std::string> lines;
  for (const auto& row : SettingsTable())
    if (group == row.group && format == row.format)
      lines.push_back(std::string(row.ReportLabel()) + ": " + RowValue(s, row));
  return lines;
}

// Returns "" when all groups pass, else the first error line. The caller must keep font alive
// until converting is done: RunBatch holds it in its BatchStart for the whole run.
std::string CheckProcessing(const Settings& s, const ReportSink& debug, WatermarkFontLease& font) {
  const Reporter say{debug};
  if (auto error = CheckTransform(s, say); !error.empty()) return error;
  if (auto error = CheckAdjustment(s, say); !error.empty()) return error;
  ReportFrame(s, say);
  if (auto error = CheckWatermark(s, say, font); !error.empty()) return error;
  ReportNaming(s, say);
  ReportExtensions(s, say);
  return {};
}

}  // namespace rv
