// The input and output format tables.
#include "formats/format_tables.h"

#include <FreeImage.h>

#include <charconv>

namespace rv {
namespace {

// One row per type and description; every extension gets that row's fields.
struct InputRow {
  const char* type;
  const char* description;
  // Each one becomes a key of its own: jpg, jpeg, jpe and jif all lead to an entry of type jpg.
  std::vector<const char*> extensions;
};

// Row order becomes the table order when the table is filled. A type may span several rows to give
// its extensions different descriptions, as apm has type wmf but its own text. No extension
// appears twice; a repeat would keep its first place in the order but take the later row's fields.
const InputRow kInputRows[] = {
    {"bmp", "Windows or OS/2 Bitmap", {"bmp", "rle", "dib"}},
    {"dds", "DirectDraw Surface File", {"dds"}},
    {"emf", "Enhanced Metafile Format", {"emf", "emz"}},
    {"gif", "GIF File", {"gif"}},
    {"hdr", "High Dynamic Range File", {"hdr", "hdri"}},
    {"ico", "Windows Icon", {"ico"}},
    {"jpg", "JPEG File", {"jpg", "jpeg", "jpe", "jif"}},
    {"pcd", "Kodak PhotoCD File", {"pcd", "pcd1", "pcds", "ppcd"}},
    {"pcx", "ZSoft Paintbrush File", {"pcx"}},
    {"pic", "Macintosh PICT", {"pic", "pict", "pct"}},
    {"png", "Portable Network Graphics", {"png"}},
    {"psd", "Adobe Photoshop File", {"psd"}},
    {"tga", "Truevision Targa", {"tga", "targa"}},
    {"tiff", "Tagged Image File Format", {"tiff", "tif"}},
    {"wmf", "Windows Metafile Format", {"wmf", "wmz"}},
    {"wmf", "Aldus Placeable Metafile", {"apm"}},
    {"raw", "Camera RAW Image", {"raw", "raw1", "raw2"}},
    {"raw", "Hasselblad Camera RAW Image", {"3fr"}},
    {"raw", "Sony Camera RAW Image", {"arw", "sr2", "srf"}},
    {"raw", "Casio Camera RAW Image", {"bay"}},
    {"raw", "NuCore RAW Image", {"bmq"}},
    {"raw", "Phase One Camera RAW Image", {"cap", "iiq", "eip"}},
    {"raw", "Phantom RAW Image", {"cine"}},
    {"raw", "Canon Camera RAW Image", {"cr2", "crw"}},
    {"raw", "Capture Shop RAW Image", {"cs1"}},
    {"raw", "Kodak Camera RAW Image", {"dc2", "dcr", "drf", "dsc", "k25", "kc2", "kdc", "dcs"}},
    {"raw", "Adobe Digital Negative Image", {"dng"}},
    {"raw", "Epson Camera RAW Image", {"erf"}},
    {"raw", "Imacon Camera RAW Image", {"fff"}},
    {"raw", "Sinar RAW Image", {"ia", "sti"}},
    {"raw", "Minolta Camera RAW Image", {"mdc", "mrw"}},
    {"raw", "Mamiya Camera RAW Image", {"mef", "mos"}},
    {"raw", "Nikon Camera RAW Image", {"nef", "nrw"}},
    {"raw", "Olympus Camera RAW Image", {"orf"}},
    {"raw", "Pentax Camera RAW Image", {"pef", "ptx"}},
    {"raw", "Logitech Camera RAW Image", {"pxn"}},
    {"raw", "Apple Quicktake Camera RAW Image", {"qtk"}},
    {"raw", "Fuji Camera RAW Image", {"raf"}},
    {"raw", "Digital Foto Maker RAW Image", {"rdc"}},
    {"raw", "Panasonic Camera RAW Image", {"rw2"}},
    {"raw", "Rawzor Camera RAW Image", {"rwz"}},
    {"raw", "Sigma Camera RAW Image", {"x3f"}},
    {"raw", "ARRI RAW Image", {"ari"}},
    {"raw", "RED RAW Image", {"r3d"}},
    {"raw", "Leica Camera RAW Image", {"rwl"}},
    // Formats the RAW decoder has learned since; appended so the rows above keep their order.
    {"raw", "Canon Camera RAW Image", {"cr3"}},
    {"raw", "Samsung Camera RAW Image", {"srw"}},
    {"raw", "Sony Camera RAW Image", {"arq"}},
    {"raw", "Mamiya Camera RAW Image", {"mfw"}},
};

// In table order. Type is the extension itself.
struct OutputRow {
  const char* ext;
  FREE_IMAGE_FORMAT fif;
  const char* description;
  // Written without spaces, because ParseDepths reads each piece from its first character and a
  // leading space would turn the number into 0.
  const char* depths;
};

// Each row has a single extension, so other spellings such as jpeg or tif are not found in the
// output table, though the input table knows them.
const OutputRow kOutputRows[] = {
    {"bmp", FIF_BMP, "Windows or OS/2 Bitmap", "1,4,8,16,24,32"},
    {"exr", FIF_EXR, "ILM OpenEXR", "96"},
    {"gif", FIF_GIF, "Graphics Interchange Format", "8"},
    {"hdr", FIF_HDR, "High Dynamic Range Image", "96"},
    {"ico", FIF_ICO, "Windows Icon", "1,4,8,16,24,32"},
    {"j2k", FIF_J2K, "JPEG-2000 Codestream", "8,24,32,48"},
    {"jng", FIF_JNG, "JPEG Network Graphics", "24,32"},
    {"jp2", FIF_JP2, "JPEG-2000 File Format", "8,24,32,48"},
    {"jpg", FIF_JPEG, "JPEG File Format", "8,24"},
    {"jxr", FIF_JXR, "JPEG XR Image Format", "1,8,16,24,32,48,96"},
    {"pbm", FIF_PBM, "Portable Bitmap", "1"},
    {"pfm", FIF_PFM, "Portable Floatmap", "96"},
    {"pgm", FIF_PGM, "Portable Greymap", "8"},
    {"png", FIF_PNG, "Portable Network Graphics", "1,4,8,24,32,48"},
    {"ppm", FIF_PPM, "Portable Pixelmap", "24,48"},
    {"tga", FIF_TARGA, "Truevision Targa", "8,16,24,32"},
    {"tiff", FIF_TIFF, "Tagged Image File Format", "1,4,8,24,32,48,96"},
    {"wbmp", FIF_WBMP, "Wireless Bitmap", "1"},
    {"webp", FIF_WEBP, "Google WebP Image Format", "24,32"},
    {"xpm", FIF_XPM, "X11 Pixmap Format", "24"},
};

}  // namespace

const FormatEntry* OrderedFormatTable::Find(std::string_view ext) const {
  // The map is searched by std::string, hence the copy of the view. The returned pointer refers to
  // the entry inside the map: adding other extensions leaves it valid, Clear does not.
  const auto it = byExt.find(std::string(ext));
  return it == byExt.end() ? nullptr : &it->second;
}

void OrderedFormatTable::Add(const std::string& ext, FormatEntry entry) {
  const auto [it, inserted] = byExt.insert_or_assign(ext, std::move(entry));
  // Only a new key is appended, which keeps order free of duplicates and as long as byExt.
  if (inserted) order.push_back(it->first);
}

void OrderedFormatTable::Clear() {
  // Both containers are emptied together, since RebuildInputExtensions looks up every key of order
  // with at(), which throws for a missing one.
  byExt.clear();
  order.clear();
}

OrderedFormatTable& InputFormatTable() {
  // Built on the first call, so it can be used whatever the initialisation order of other globals.
  // Only this construction is thread-safe; a fill must not overlap with readers.
  static OrderedFormatTable table;
  return table;
}

OrderedFormatTable& OutputFormatTable() {
  static OrderedFormatTable table;
  return table;
}

void FillInputFormatTable() {
  OrderedFormatTable& table = InputFormatTable();
  // Without the clear, keys from an earlier fill would keep their old places. Pointers obtained
  // from Find before this call become invalid.
  table.Clear();
  for (const InputRow& row : kInputRows)
    for (const char* ext : row.extensions) table.Add(ext, {0, row.type, row.description, ""});
}

void FillOutputFormatTable() {
  OrderedFormatTable& table = OutputFormatTable();
  table.Clear();
  // The extension is passed twice, as key and as Type. The FreeImage format is stored as a plain
  // integer, so format_tables.h does not need the FreeImage header.
  for (const OutputRow& row : kOutputRows)
    table.Add(row.ext, {static_cast<int32_t>(row.fif), row.ext, row.description, row.depths});
}

std::vector<int32_t> ParseDepths(std::string_view depths) {
  std::vector<int32_t> out;
  // For "8,24" the first pass takes "8" and leaves "24"; the second finds no comma, takes the rest
  // and stops. Empty text gives an empty list, and a trailing comma adds nothing.
  while (!depths.empty()) {
    const size_t comma = depths.find(',');
    const std::string_view piece = depths.substr(0, comma);
    // Keeps its 0 when the piece does not start with a number or the number does not fit, because
    // from_chars then leaves the value untouched.
    int32_t value = 0;
    std::from_chars(piece.data(), piece.data() + piece.size(), value);
    out.push_back(value);
    // Needed before the next line: npos + 1 wraps to 0, so nothing would be removed and the loop
    // would not end.
    if (comma == std::string_view::npos) break;
    depths.remove_prefix(comma + 1);
  }
  return out;
}

bool IsAllowedBpp(std::string_view ext, int32_t bpp) {
  // Comes before the lookup, so 0 is accepted even for an unknown extension or while the table is
  // still empty.
  if (bpp == 0) return true;
  // The lookup is exact, so the extension must be lower case and without a dot: "jpg" with 24
  // passes, "JPG" with 24 does not.
  const FormatEntry* entry = OutputFormatTable().Find(ext);
  if (entry == nullptr) return false;
  for (int32_t depth : ParseDepths(entry->Depths))
    if (depth == bpp) return true;
  return false;
}

}  // namespace rv
