// The pages Input and Output: a format list and one option panel per format.
#include <map>
#include <string_view>

#include "formats/product.h"
#include "settings/settings.h"
#include "shell/preferences/core/page_rows.h"

namespace rv {

using namespace rows;

namespace {

// Shared by the gif, ico and tiff panels, so a change to the order or the number of entries
// changes the meaning of the list index for three fields at once.
const std::vector<std::string> kFrameLoading{"All Frames", "First Frame", "Middle Frame", "Last Frame",
                                             "Random Frame"};

// Output rows after "Bits Per Pixel", by format.
std::map<std::string, std::vector<RowDef>> FurtherOutputRows() {
  // OutputPage looks these keys up by the format of a settings table row. A key that matches no
  // format there drops its rows without any error.
  return {
      {"bmp", {List("Compression", "BmpCompression", {"None", "RLE"}),
               List("Color Table", "BmpColorTable", {"Auto", "Exact"})}},
      {"exr", {List("Compression", "ExrCompression", {"None", "ZIP", "PIZ", "PXR24", "B44"})}},
      {"jpg", {Slider("Image Quality", "JpgQuality", 1, 100),
               List("Chroma Subsampling", "JpgChroma", {"None", "Low", "Medium", "High"}),
               List("Save As", "JpgSaveAs",
                    {"Baseline Standard", "Baseline Simple", "Baseline Optimized", "Progressive"})}},
      {"pcx", {{.kind = RowKind::Fixed, .label = "Compression", .items = {"RLE"}}}},
      {"png", {List("Compression", "PngCompression", {"None", "ZLIB1", "ZLIB6", "ZLIB9"}),
               Check("Interlaced", "PngInterlaced")}},
      {"tga", {List("Compression", "TgaCompression", {"None", "RLE"})}},
      {"tiff", {List("Compression", "TiffCompression",
                     {"None", "CCITTFAX3", "CCITTFAX4", "PACKBITS", "DEFLATE", "ADOBEDEFLATE", "LZW", "JPEG",
                      "LOGLUV"}),
                List("Color Mode", "TiffColorMode", {"RGB", "CMYK"})}},
      {"webp", {Slider("Image Quality", "WebpQuality", 1, 100)}},
  };
}

}  // namespace

// The main panel holds the format list alone; the option panels are named after their formats. A
// format without an entry here has no options panel on this page.
PageDef InputPage() {
  RowDef format = Of(RowKind::Format, "Input Format", "InputFormat");
  // Of has no parameter for the source of the extensions, so it is set here, before the row is
  // copied into the page.
  format.extensions = &PrimaryInputExtensions;
  return {"Input",
          {"", 0, {format}},
          {{"dds", 0, {List("Load As", "DdsLoadAs", {"Auto", "BGRA", "RGBA"})}},
           {"gif", 0, {List("Frame Loading", "GifFrameLoading", kFrameLoading)}},
           {"ico", 0, {List("Frame Loading", "IcoFrameLoading", kFrameLoading)}},
           {"psd", 0, {List("Color Mode", "PsdColorMode", {"RGB", "CMYK", "LAB"})}},
           {"raw", 0,
            {List("Load As", "RawLoadAs", {"Auto", "RGB8", "RGB16", "RGB24", "RGB48HS", "RGB48"}),
             Number("Header Size", "RawHeaderSize", {"Bytes"}),
             Pixels("Image Width", "RawImageWidth"),
             Pixels("Image Height", "RawImageHeight"),
             List("Tone Mapping", "RawToneMapping",
                  {"None", "Linear", "Adaptive Logarithmic", "DR Reduction", "Gradient Domain"}),
             List("RAW Brightness", "RawBrightness", {"Auto", "Fixed"}),
             List("RAW Look", "RawLook", {"Camera", "Neutral"}),
             Pixels("Preview Minimum Size", "PreviewMinSize"),
             Check("Preview Copy", "PreviewCopy")}},
           {"tiff", 0, {List("Frame Loading", "TiffFrameLoading", kFrameLoading)}}}};
}

// The panels follow from the settings table: a new bit-depth field in group Output gets its panel
// without a change here. Only the rows below the bit depth are written by hand, in
// FurtherOutputRows.
PageDef OutputPage() {
  RowDef format = Of(RowKind::Format, "Output Format", "OutputFormat");
  format.extensions = &PrimaryOutputExtensions;
  PageDef page{"Output", {"", 0, {format}}, {}};
  // One panel per bit-depth setting of the settings table, in its order.
  auto further = FurtherOutputRows();
  for (const FieldRow& row : SettingsTable()) {
    // Both tests must hold: the group keeps out the fields of other pages, the ending Bpp keeps
    // out the other Output fields, such as the compressions.
    if (std::string_view(row.group) != "Output" || !std::string_view(row.name).ends_with("Bpp")) continue;
    // The format serves twice, as the name of the panel and as the extra value of its bit-depth
    // row.
    PanelDef panel{row.format, 0, {Of(RowKind::BitDepth, "Bits Per Pixel", row.name, row.format)}};
    // For a format without further rows, operator[] adds an empty list and the panel keeps its bit
    // depth alone; png ends up with three rows. The rows are moved out of the map, which relies on
    // a format having just one Bpp field.
    for (RowDef& extra : further[row.format]) panel.rows.push_back(std::move(extra));
    page.subpanels.push_back(std::move(panel));
  }
  return page;
}

}  // namespace rv
