// The built-in English language table and the string lookup.
#include "text/language_table.h"

#include <algorithm>
#include <iterator>

#include "text/strings.h"

namespace rv {
namespace {

// The built-in table, as UTF-8 rather than UTF-16 strings. All group names and keys are ASCII, so ordering keys by bytes gives
// the same order as ordering them by UTF-16 code units (and all texts of the
// table are ASCII too). Line breaks inside texts are "\r\n".
// Order, groups, keys and texts are fixed; do not reorder.
constexpr TextPair kBuiltinTable[] = {
    {"_GROUP_", "Menu"},
    {"File", "File"},
    {"New", "New"},
    {"Select Input File", "Add Input File..."},
    {"Select Input Files", "Add Input Files..."},
    {"Select Input Folder", "Add Input Folder..."},
    {"Select Output Folder", "Select Output Folder..."},
    {"Output Format Options", "Options..."},
    {"Exit", "Exit"},
    {"Copy", "Copy"},
    {"Delete", "Delete"},
    {"Select All", "Select All"},
    {"Converter", "Converter"},
    {"Convert", "Convert"},
    {"Custom Converter", "Find a File Converter..."},
    {"Preferences", "Preferences..."},
    {"Help", "Help"},
    {"Manual", "User Manual..."},
    {"Send Feedback", "Send Feedback"},
    {"Visit Homepage", "Visit the Program's Homepage"},
    {"Check For New Version", "Check For a New Version"},
    {"About", "About..."},
    {"_GROUP_", "General"},
    {"Input File", "Input File:"},
    {"Output Folder", "Output Folder:"},
    {"Output Format", "Output Format:"},
    {"Ready", "Ready"},
    {"Preparing", "Preparing..."},
    {"Importing", "Importing..."},
    {"Converting", "Converting..."},
    {"Queue one file", "1 file"},
    {"Queue files", "%s1% files"},
    {"Queue one folder", "1 folder"},
    {"Queue folders", "%s1% folders"},
    {"Queue in folder", "%s1% in %s2%"},
    {"Queue and", "%s1% and %s2%"},
    {"Input hint", "Drop RAW files or folders here, or pick them with the button"},
    {"Convert tip", "Convert the input to the output folder (F5)"},
    {"_GROUP_", "Msg"},
    {"Error", "Error"},
    {"Warning", "Warning"},
    {"Empty input files", "No input file(s) found. Please, add valid file(s) and try again!"},
    {"Empty output folder", "The output folder's field is empty. Please, select existed output folder and try again!"},
    {"Invalid output folder", "The following output folder is invalid or doesn't exist:\r\n%s1%\r\n\r\nPlease, correct the output path and try again!"},
    {"Invalid width", "Invalid resize width value!"},
    {"Invalid height", "Invalid resize height value!"},
    {"Invalid watermark font", "Unable to load selected font for a watermark: %s1%"},
    {"Empty watermark image", "Selected watermark image is invalid/empty!"},
    {"Invalid watermark image", "Unable to load selected file as a watermark image: %s1%"},
    {"Import complete", "Import complete, new files added: %s1%"},
    {"Conversion complete", "Conversion complete"},
    {"Conversion is not complete", "Conversion stopped"},
    {"Progress", "(%s1%/%s2%)"},
    {"Files converted", "Files converted: %s1% of %s2%"},
    {"New Update", "New Update"},
    {"New Update Text", "A new version of Rawvelin is available! Are you ready to download it right now?"},
    {"No Update", "No Update"},
    {"No Update Text", "There is no update of Rawvelin yet. You're using the most recent version."},
    {"Check for Updates", "Check for Updates"},
    {"Ask check for updates", "Do you want to check for updates?"},
    {"Reset to Defaults", "Reset to Defaults"},
    {"Ask reset to defaults", "Are you sure you want to reset all your settings to the default values?"},
    {"Internet connection problems", "Internet connection problems!"},
    {"Ask break import", "Do you want to break the import?"},
    {"Ask break export", "Do you want to break the export?"},
    {"Ask break conversion", "Do you want to break the conversion?"},
    {"Empty extensions", "Please, fill all required fields and try again!"},
    {"Batch counts", "Converted: %s1%, skipped: %s2%, failed: %s3%"},
    {"File failed", "%s1% failed: %s2%"},
    {"Folder not found", "The folder %s1% does not exist. Please, select an existing folder."},
    {"Batch summary", "%s1% (%s2% skipped, %s3% failed)"},
    {"Invalid batch setting", "Invalid %s1% value in the settings!"},
    {"Batch stopped", "Conversion stopped: %s1% of %s2% files converted, %s3% not started"},
    {"_GROUP_", "Dialog"},
    {"Select Input Files", "Select Input Files"},
    {"Select Output Folder", "Select Output Folder"},
    {"Select Watermark Image", "Select Watermark Image"},
    {"All Supported Files", "All Supported Files"},
    {"All Files", "All Files"},
    {"Convert Progress", "Converting"},
    {"Time Remaining", "Time Remaining: %s1%"},
    {"Time Unknown", "Unknown"},
    {"OK", "OK"},
    {"Cancel", "Cancel"},
    {"Defaults", "Defaults"},
    {"Select Input Folder", "Select Input Folder"},
    {"Show failed files", "Show Failed Files..."},
    {"Failed files", "Files That Failed"},
    {"_GROUP_", "Preferences"},
    {"Title", "Preferences..."},
    {"None", "None"},
    {"Auto", "Auto"},
    {"General", "General"},
    {"Language", "Language:"},
    {"Check for Updates", "Check for Updates:"},
    {"Every day", "Every day"},
    {"Every week", "Every week"},
    {"Every month", "Every month"},
    {"Every 3 months", "Every 3 months"},
    {"Every 6 months", "Every 6 months"},
    {"Never", "Never"},
    {"Save window position", "Save Window's Coords:"},
    {"Interface", "Interface"},
    {"UI Theme", "Theme:"},
    {"UI Size", "Icon Size:"},
    {"Small", "Small"},
    {"Medium", "Medium"},
    {"Large", "Large"},
    {"Input", "Input"},
    {"Input Format", "Input Format:"},
    {"Header Size", "Header Size:"},
    {"Bytes", "bytes"},
    {"Load As", "Load As:"},
    {"RGB8", "RGB 8-bit"},
    {"RGB16", "RGB 16-bit"},
    {"RGB24", "RGB 24-bit"},
    {"RGB48HS", "RGB 48-bit (HS)"},
    {"RGB48", "RGB 48-bit"},
    {"BGRA", "BGR 32-bit"},
    {"RGBA", "RGB 32-bit"},
    {"Frame Loading", "Frame Loading:"},
    {"All Frames", "All"},
    {"First Frame", "First"},
    {"Middle Frame", "Middle"},
    {"Last Frame", "Last"},
    {"Random Frame", "Random"},
    {"Tone Mapping", "HDR Tone Mapping:"},
    {"Linear", "Linear"},
    {"Adaptive Logarithmic", "Adaptive Logarithmic"},
    {"DR Reduction", "DR Reduction"},
    {"Gradient Domain", "Gradient Domain"},
    {"RAW Brightness", "RAW Brightness:"},
    {"RAW Look", "RAW Look:"},
    {"Camera", "Camera"},
    {"Neutral", "Neutral"},
    {"Preview Minimum Size", "Preview Minimum Size:"},
    {"Preview Copy", "Copy Preview As Stored:"},
    {"Output", "Output"},
    {"Output Format", "Output Format:"},
    {"Bits Per Pixel", "Bits Per Pixel:"},
    {"Compression", "Compression:"},
    {"RLE", "RLE"},
    {"ZIP", "ZIP"},
    {"PIZ", "PIZ Wavelet"},
    {"PXR24", "PXR24"},
    {"B44", "B44"},
    {"ZLIB1", "ZLib Level 1"},
    {"ZLIB6", "ZLib Level 6"},
    {"ZLIB9", "ZLib Level 9"},
    {"CCITTFAX3", "CCITT Group 3 Fax"},
    {"CCITTFAX4", "CCITT Group 4 Fax"},
    {"PACKBITS", "PackBits"},
    {"DEFLATE", "Deflate (ZLib)"},
    {"ADOBEDEFLATE", "Adobe Deflate"},
    {"LZW", "LZW"},
    {"JPEG", "JPEG"},
    {"LOGLUV", "LogLuv"},
    {"Color Table", "Color Table:"},
    {"Exact", "Exact"},
    {"Color Mode", "Color Mode:"},
    {"RGB", "RGB"},
    {"CMYK", "CMYK"},
    {"LAB", "LAB"},
    {"Image Quality", "Image Quality:"},
    {"Chroma Subsampling", "Chroma Subsampling:"},
    {"Low", "Low"},
    {"Medium", "Medium"},
    {"High", "High"},
    {"Save As", "Save As:"},
    {"Baseline Standard", "Baseline Standard"},
    {"Baseline Simple", "Baseline Simple"},
    {"Baseline Optimized", "Baseline Optimized"},
    {"Progressive", "Progressive"},
    {"Interlaced", "Interlaced:"},
    {"Transform", "Transform"},
    {"Image Rotation", "Image Rotation:"},
    {"Rotation Type", "Rotation Type:"},
    {"Simple Rotation", "Simple"},
    {"Advanced Rotation", "Advanced"},
    {"Rotation Angle", "Rotation Angle:"},
    {"Background Color", "Background Color:"},
    {"Image Resize", "Image Resize:"},
    {"Image Width", "Image Width:"},
    {"Image Height", "Image Height:"},
    {"Pixels", "pixels"},
    {"Percent", "percent"},
    {"Keep Aspect Ratio", "Keep Proportions:"},
    {"Resize Type", "Resize Type:"},
    {"All Images", "All Images"},
    {"Large Images", "Large Images"},
    {"Resize Algorithm", "Resize Algorithm:"},
    {"Box", "Box"},
    {"Bilinear", "Bilinear"},
    {"Bspline", "B-Spline"},
    {"Bicubic", "Bicubic"},
    {"Catmullrom", "Catmull-Rom Spline"},
    {"Lanczos", "Lanczos"},
    {"Image Flip Horizontal", "Flip Horizontal:"},
    {"Image Flip Vertical", "Flip Vertical:"},
    {"Adjustment", "Adjustment"},
    {"Image Brightness", "Image Brightness:"},
    {"Image Contrast", "Image Contrast:"},
    {"Image Gamma", "Gamma Correction:"},
    {"Image Invert", "Invert Image:"},
    {"Image Greyscale", "Greyscale Image:"},
    {"Image Threshold", "Image Threshold:"},
    {"Threshold Level", "Threshold Level:"},
    {"Image Dither", "Image Dither:"},
    {"Dither Algorithm", "Dithering Algorithm:"},
    {"FS", "Floyd and Steinberg error diffusion"},
    {"Bayer4", "Bayer ordered dot dithering 4x4"},
    {"Bayer8", "Bayer ordered dot dithering 8x8"},
    {"Bayer16", "Bayer ordered dot dithering 16x16"},
    {"Cluster6", "Clustered dot dithering 6x6"},
    {"Cluster8", "Clustered dot dithering 8x8"},
    {"Cluster16", "Clustered dot dithering 16x16"},
    {"Frame", "Frame"},
    {"Frame Type", "Frame:"},
    {"Frame Solid", "Solid Color"},
    {"Left", "Left:"},
    {"Right", "Right:"},
    {"Top", "Top:"},
    {"Bottom", "Bottom:"},
    {"Left Color", "Left Color:"},
    {"Right Color", "Right Color:"},
    {"Top Color", "Top Color:"},
    {"Bottom Color", "Bottom Color:"},
    {"Watermark", "Watermark"},
    {"Watermark Type", "Watermark:"},
    {"Watermark Text", "Text"},
    {"Watermark Image", "Image"},
    {"Text", "Text:"},
    {"Image", "Image:"},
    {"Font", "Font:"},
    {"Font Size", "Font Size:"},
    {"Points", "points"},
    {"Font Leading", "Font Leading:"},
    {"Font Color", "Font Color:"},
    {"Color", "Color"},
    {"Black", "Black"},
    {"Silver", "Silver"},
    {"Gray", "Gray"},
    {"White", "White"},
    {"Maroon", "Maroon"},
    {"Red", "Red"},
    {"Purple", "Purple"},
    {"Fuchsia", "Fuchsia"},
    {"Green", "Green"},
    {"Lime", "Lime"},
    {"Olive", "Olive"},
    {"Yellow", "Yellow"},
    {"Navy", "Navy"},
    {"Blue", "Blue"},
    {"Teal", "Teal"},
    {"Aqua", "Aqua"},
    {"Orange", "Orange"},
    {"Brown", "Brown"},
    {"Violet", "Violet"},
    {"Font Style", "Font Style:"},
    {"Regular", "Regular"},
    {"Bold", "Bold"},
    {"Italic", "Italic"},
    {"Bold Italic", "Bold Italic"},
    {"Font Effect", "Font Effect:"},
    {"Underline", "Underline"},
    {"Strikeout", "Strikethrough"},
    {"Antialiasing", "Antialiasing:"},
    {"Text Alignment", "Text Alignment:"},
    {"Align Left", "Left"},
    {"Align Center", "Center"},
    {"Align Right", "Right"},
    {"Text Padding", "Text Padding:"},
    {"Text Opacity", "Text Opacity:"},
    {"Background Opacity", "Background Opacity:"},
    {"Opacity", "Opacity:"},
    {"Boundary", "Boundary:"},
    {"Bound Image", "Image"},
    {"Bound Frame", "Frame"},
    {"Position", "Position:"},
    {"Top-Left", "Top-Left"},
    {"Top-Center", "Top-Center"},
    {"Top-Right", "Top-Right"},
    {"Middle-Left", "Middle-Left"},
    {"Middle-Center", "Middle-Center"},
    {"Middle-Right", "Middle-Right"},
    {"Bottom-Left", "Bottom-Left"},
    {"Bottom-Center", "Bottom-Center"},
    {"Bottom-Right", "Bottom-Right"},
    {"X-Offset", "X-Offset:"},
    {"Y-Offset", "Y-Offset:"},
    {"Size", "Size:"},
    {"Fixed", "Fixed"},
    {"Scale", "Scale:"},
    {"Advanced", "Advanced"},
    {"Filename Mask", "Filename Mask:"},
    {"File Timestamp", "File Timestamp:"},
    {"Current", "Current"},
    {"Original", "Original"},
    {"Custom", "Custom"},
    {"Custom Timestamp", "Custom Timestamp:"},
    {"Out Folders History", "Output Folders History:"},
    {"Clean On Exit", "Clean on Exit"},
    {"Keep Folders", "Keep Recent"},
    {"Out Folders Number", "Output Folders Number:"},
    {"Keep Subfolders", "Keep Subfolders:"},
    {"Metadata", "Metadata:"},
    {"All Metadata", "All"},
    {"Basic Metadata", "Basic"},
    {"Recursive", "Include Subfolders:"},
    {"Jobs", "Parallel Conversions:"},
    {"Automatic", "Automatic"},
    {"_GROUP_", "About"},
    {"Title", "About..."},
    {"Website", "Web:"},
    {"Email", "E-mail:"},
    {"_GROUP_", "Custom-Converter"},
    {"Title", "Find a File Converter"},
    {"From", "From:"},
    {"To", "To:"},
    {"Search", "Search"},
    {"_GROUP_", "Uninstall"},
    {"Title", "Uninstall"},
    {"Uninstall Text", "Full Uninstall - Visit Uninstall Center"},
    {"Next", "Next"},
    {"_END_", ""},
};

// One table for the whole process, built on the first call and shared by the loader, the lookup
// and the read accessor. A function-local static avoids any dependence on the initialisation order
// of other globals. The static starts out empty; filling it is a separate step, tracked by its
// loaded flag.
LanguageTable& Table() {
  static LanguageTable table;
  return table;
}

// Only s is folded, so the marker must be passed in upper case or it can never match. A marker
// written in mixed case in the table would still be recognised.
bool IsMarker(const char* s, std::string_view marker) {
  return AsciiUpper(s) == marker;
}

}  // namespace

// The span covers a constant array with static lifetime, so it can be kept for as long as the
// program runs. Its size counts the closing pair too; code that walks it has to stop at that
// marker itself, as both passes of the loader do.
std::span<const TextPair> BuiltinTextTable() {
  return std::span<const TextPair>(kBuiltinTable, std::size(kBuiltinTable));
}

// This does not trigger a load, unlike GetText. The reference stays valid, but references to
// elements inside the table do not survive another LoadLanguageTable call, which replaces the
// contents of the arrays.
const LanguageTable& LoadedLanguageTable() { return Table(); }

// Works in two passes over the source, first to size the arrays and then to fill them, followed by
// a sort of each group on its own. Groups keep their source order and each one owns a contiguous
// range of the shared key and text arrays. The ranges and the first-character index built here are
// what GetText relies on to search a single group.
void LoadLanguageTable() {
  LanguageTable& t = Table();
  const std::span<const TextPair> src = BuiltinTextTable();

  // 1. First pass: count group headers and entries.
  std::size_t group_count = 0;
  std::size_t entry_count = 0;
  for (const TextPair& p : src) {
    // The end marker stops the count before the branch below, so it is counted neither as a group
    // nor as an entry. The second pass must stop at the same pair, because it writes into arrays
    // sized from these counts.
    if (IsMarker(p.first, "_END_")) break;
    if (IsMarker(p.first, "_GROUP_")) {
      ++group_count;
    } else {
      ++entry_count;
    }
  }

  // 2. Arrays with one slot more than needed (index 0 holds nothing).
  t.groups.assign(group_count + 1, LanguageGroup{});
  t.keys.assign(entry_count + 1, std::string());
  t.texts.assign(entry_count + 1, std::string());
  // A group number remembered from an earlier load must not be used against the rebuilt array, so
  // the next lookup searches by name again.
  t.cache = 0;

  // 3. Second pass: fill groups and the joined "KEY\x01text" strings.
  std::vector<std::string>& joined = t.keys;
  // Position of the last entry written, counted across all groups. It is raised before each store,
  // so the first entry lands in slot 1.
  std::size_t running = 0;
  std::size_t g = 0;  // open group, 0 = none yet
  for (const TextPair& p : src) {
    if (IsMarker(p.first, "_END_")) {
      // The last group has no following header to close it, so the end marker does. Without this
      // its range would keep the empty form set at its header, and step 4 would skip its entries.
      if (g != 0) t.groups[g].last = running;
      break;
    }
    if (IsMarker(p.first, "_GROUP_")) {
      // A new header closes the group before it. "Menu" has 21 entries, so its range becomes 1 to
      // 21 and "General" starts at 22. The test on g skips this for the first header, which has
      // nothing to close.
      if (g != 0) t.groups[g].last = running;
      ++g;
      LanguageGroup& grp = t.groups[g];
      // Stored in upper case because GetText folds the requested name the same way and then
      // compares for plain equality.
      grp.name = AsciiUpper(p.second);
      // Until the group is closed, last is one less than first, which is the form of an empty
      // range. Two headers in a row therefore leave a valid empty group, with no special case
      // needed.
      grp.first = running + 1;
      grp.last = running;
      grp.index.fill(0);
    } else {
      // Entries take the next slot whichever group is open. A header has to come before the first
      // entry, since a slot outside every group's range is neither sorted nor split in step 4.
      ++running;
      std::string j = AsciiUpper(p.first);
      // The separator keeps a key ahead of longer keys that begin with it: "CONVERT\x01" sorts
      // before "CONVERTER\x01" because 1 is lower than 'E'. It also marks where to cut later, so
      // neither keys nor group logic need a stored length. Only the key is folded; the text keeps
      // its case.
      j.push_back('\x01');
      j.append(p.second);
      joined[running] = std::move(j);
    }
  }

  // 4. Sort each group's range, split, build the first-character index.
  for (std::size_t gi = 1; gi < t.groups.size(); ++gi) {
    LanguageGroup& grp = t.groups[gi];
    // An empty group keeps an index full of zeros, so a lookup in it ends at the first-character
    // test.
    if (grp.first > grp.last) continue;
    // Std::string compares chars as unsigned bytes; U+0001 sorts below every
    // character used in keys, so this orders by key and then by text.
    std::sort(joined.begin() + static_cast<std::ptrdiff_t>(grp.first),
              joined.begin() + static_cast<std::ptrdiff_t>(grp.last) + 1);
    // Splitting has to wait until the sort is done, since from here on the keys and texts are in
    // separate arrays and must stay parallel.
    for (std::size_t i = grp.first; i <= grp.last; ++i) {
      // The first separator is the one added in the second pass, as no key contains that
      // character. It is therefore always found, even if a text were to contain one further on.
      const std::size_t cut = joined[i].find('\x01');
      // The text is copied out before the resize below, which discards everything from the
      // separator on.
      t.texts[i] = joined[i].substr(cut + 1);
      joined[i].resize(cut);
    }
    // Lies outside the range 0 to 255 of real first bytes, so the first entry of a group is always
    // recorded, even if its key were empty and gave 0.
    int previous = -1;  // no previous first character
    // Keys with the same first byte are adjacent after the sort, so only the start of each run is
    // stored. In "Menu" the sorted keys begin ABOUT, CHECK FOR NEW VERSION, CONVERT, CONVERTER,
    // COPY, CUSTOM CONVERTER, DELETE, so the slot for 'A' holds 1, 'C' holds 2 and 'D' holds 7.
    // The stored numbers are positions in the shared arrays, not offsets within the group.
    for (std::size_t i = grp.first; i <= grp.last; ++i) {
      // The cast to unsigned char keeps the value within the 256 slots where plain char is signed.
      // GetText computes its slot in the same way, and the two must agree.
      const int c = t.keys[i].empty()
                        ? 0
                        : static_cast<unsigned char>(t.keys[i][0]);
      if (c != previous) {
        grp.index[static_cast<std::size_t>(c)] = static_cast<std::uint32_t>(i);
        previous = c;
      }
    }
  }

  // Set last, so if an allocation throws during the first load, the flag stays false and the next
  // lookup builds the table from the start.
  t.loaded = true;
}

// Narrows the search in three steps: the group, then the run of keys sharing a first byte, then a
// scan in order. For ("menu", "copy") it finds group 1, starts at entry 2 from the 'C' slot,
// passes CONVERT and CONVERTER and returns the text at entry 5. The result is a copy, so it stays
// valid after a reload. A miss returns the error string as ordinary text; nothing is thrown for
// it.
std::string GetText(std::string_view group, std::string_view key) {
  LanguageTable& t = Table();
  if (!t.loaded) LoadLanguageTable();

  // 1. Upper-case group and key.
  const std::string g = AsciiUpper(group);
  const std::string k = AsciiUpper(key);

  // 2. Find the group, using the cache first.
  std::size_t gi = 0;
  // The test for 0 comes first because slot 0 has an empty name, which an empty group argument
  // would otherwise match. A hit saves the linear search when consecutive lookups use the same
  // group.
  if (t.cache != 0 && t.groups[t.cache].name == g) {
    gi = t.cache;
  } else {
    // Starts at 1 to leave out the unused slot. The first match wins, so group names need to be
    // unique after upper-casing for each to be reachable.
    for (std::size_t i = 1; i < t.groups.size(); ++i) {
      if (t.groups[i].name == g) {
        gi = i;
        break;
      }
    }
    // A miss stores 0 as well, so the cache never names a group other than the one last asked for,
    // and the next call searches in full.
    t.cache = gi;
    if (gi == 0) return kNoStringError;
  }
  const LanguageGroup& grp = t.groups[gi];

  // 3. First-character slot (0 for an empty key). A key whose first byte is
  // not ASCII (UTF-8 lead byte) finds an empty slot: no table key has one.
  const std::size_t c = k.empty() ? 0 : static_cast<unsigned char>(k[0]);
  std::size_t i = grp.index[c];
  // Position 0 is never a real entry, so it means that no key in this group starts with this byte.
  if (i == 0) return kNoStringError;

  // 4. Forward scan in sorted order.
  for (; i <= grp.last; ++i) {
    // This comparison orders bytes as unsigned, like the sort, which is what makes the early exit
    // below valid. Looking for "COPIES" in "Menu" stops at COPY, since every later key is greater
    // still. A scan that runs on into the next first letter ends in the same way.
    const int cmp = k.compare(t.keys[i]);
    // If a key occurs twice in a group, the text that sorts first is returned, because the joined
    // strings were ordered by text after the key.
    if (cmp == 0) return t.texts[i];
    if (cmp < 0) return kNoStringError;
  }
  // 5. Past the group's last entry.
  return kNoStringError;
}

}  // namespace rv
