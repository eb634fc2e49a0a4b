// Input and output format tables.
#include "formats/format_tables.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <set>

namespace rv {
namespace {

// Pins the size, order and split of the table: 52 camera extensions and 31 others make 83. A new
// row changes these counts and may move the fixed positions below.
TEST(InputFormatTable, CountsAndOrder) {
  FillInputFormatTable();
  const OrderedFormatTable& t = InputFormatTable();
  EXPECT_EQ(t.byExt.size(), 83u);
  EXPECT_EQ(t.order.size(), 83u);
  size_t raw = 0;
  for (const auto& [ext, entry] : t.byExt) {
    if (entry.Type == "raw") ++raw;
    // Input rows carry no FreeImage format number and no depths; those two fields are filled for
    // output formats.
    EXPECT_EQ(entry.Fif, 0) << ext;
    EXPECT_TRUE(entry.Depths.empty()) << ext;
    EXPECT_FALSE(entry.Description.empty()) << ext;
    // The type is the key of the type's main extension.
    ASSERT_NE(t.Find(entry.Type), nullptr) << ext;
    // One lookup is enough to reach the main extension: "tif" gives "tiff", and "tiff" gives
    // itself.
    EXPECT_EQ(t.Find(entry.Type)->Type, entry.Type) << ext;
  }
  EXPECT_EQ(raw, 52u);
  EXPECT_EQ(t.byExt.size() - raw, 31u);
  // A set drops repeats, so an extension listed twice in the order would make it smaller than 83.
  EXPECT_EQ(std::set<std::string>(t.order.begin(), t.order.end()).size(), 83u);
  EXPECT_EQ(t.order.front(), "bmp");
  EXPECT_EQ(t.order[1], "rle");
  // Positions 30 and 31 mark the change from a picture format to the camera formats.
  EXPECT_EQ(t.order[30], "apm");
  EXPECT_EQ(t.order[31], "raw");
  EXPECT_EQ(t.order[78], "rwl");
  EXPECT_EQ(t.order.back(), "mfw");
}

struct InputCase {
  const char* ext;
  const char* type;
  const char* description;
};

TEST(InputFormatTable, Rows) {
  FillInputFormatTable();
  const InputCase cases[] = {
      {"apm", "wmf", "Aldus Placeable Metafile"},
      {"wmz", "wmf", "Windows Metafile Format"},
      {"raw1", "raw", "Camera RAW Image"},
      {"raw2", "raw", "Camera RAW Image"},
      {"tif", "tiff", "Tagged Image File Format"},
      {"jif", "jpg", "JPEG File"},
      {"targa", "tga", "Truevision Targa"},
      {"dcs", "raw", "Kodak Camera RAW Image"},
      {"crw", "raw", "Canon Camera RAW Image"},
      {"qtk", "raw", "Apple Quicktake Camera RAW Image"},
      {"rwl", "raw", "Leica Camera RAW Image"},
      {"cr3", "raw", "Canon Camera RAW Image"},
      {"srw", "raw", "Samsung Camera RAW Image"},
  };
  for (const InputCase& c : cases) {
    const FormatEntry* e = InputFormatTable().Find(c.ext);
    ASSERT_NE(e, nullptr) << c.ext;
    EXPECT_EQ(e->Type, c.type) << c.ext;
    EXPECT_EQ(e->Description, c.description) << c.ext;
  }
  // Lookup is exact: no change of case, no trimming and no leading dot. A miss gives a null
  // pointer, so callers must check it. "jxr" is missing here although it is an output format.
  for (const char* missing : {"JPG", "Raw", "tiff ", "", "jxr", ".jpg"})
    EXPECT_EQ(InputFormatTable().Find(missing), nullptr) << missing;
}

TEST(InputFormatTable, RefillIsIdempotent) {
  FillInputFormatTable();
  // The order and the map are copied, because the second fill works on the same table and a
  // reference would compare it with itself. A fill that only appended would double the order to
  // 166.
  const std::vector<std::string> order = InputFormatTable().order;
  const FormatTable map = InputFormatTable().byExt;
  FillInputFormatTable();
  EXPECT_EQ(InputFormatTable().order, order);
  EXPECT_EQ(InputFormatTable().byExt.size(), map.size());
  for (const auto& [ext, e] : map) {
    const FormatEntry* again = InputFormatTable().Find(ext);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Type, e.Type);
    EXPECT_EQ(again->Description, e.Description);
  }
}

struct OutputCase {
  const char* ext;
  int32_t fif;
  const char* description;
  const char* depths;
};

TEST(OutputFormatTable, Rows) {
  FillOutputFormatTable();
  // The second fill is deliberate: if it appended, the order would hold 40 names instead of 20.
  FillOutputFormatTable();
  const OrderedFormatTable& t = OutputFormatTable();
  EXPECT_EQ(t.byExt.size(), 20u);
  ASSERT_EQ(t.order.size(), 20u);
  EXPECT_EQ(t.order.front(), "bmp");
  EXPECT_EQ(t.order[8], "jpg");
  EXPECT_EQ(t.order.back(), "xpm");
  const OutputCase cases[] = {
      {"bmp", 0, "Windows or OS/2 Bitmap", "1,4,8,16,24,32"},
      {"exr", 29, "ILM OpenEXR", "96"},
      {"jpg", 2, "JPEG File Format", "8,24"},
      {"jxr", 36, "JPEG XR Image Format", "1,8,16,24,32,48,96"},
      {"pbm", 7, "Portable Bitmap", "1"},
      {"pgm", 11, "Portable Greymap", "8"},
      {"ppm", 14, "Portable Pixelmap", "24,48"},
      {"tga", 17, "Truevision Targa", "8,16,24,32"},
      {"webp", 35, "Google WebP Image Format", "24,32"},
      {"xpm", 23, "X11 Pixmap Format", "24"},
  };
  for (const OutputCase& c : cases) {
    const FormatEntry* e = t.Find(c.ext);
    ASSERT_NE(e, nullptr) << c.ext;
    EXPECT_EQ(e->Fif, c.fif) << c.ext;
    EXPECT_EQ(e->Type, c.ext);
    EXPECT_EQ(e->Description, c.description) << c.ext;
    EXPECT_EQ(e->Depths, c.depths) << c.ext;
  }
  // Ties the plain numbers in the rows above to the library's own constants.
  EXPECT_EQ(t.Find("jpg")->Fif, FIF_JPEG);
  EXPECT_EQ(t.Find("pbm")->Fif, FIF_PBM);  // the plain-text variant, not FIF_PBMRAW
  for (const auto& [ext, e] : t.byExt) {
    // Unlike input rows, output rows have no aliases: each extension is its own type. That is why
    // "jpeg" and "tif" are not found below, while "jpg" and "tiff" are valid.
    EXPECT_EQ(e.Type, ext);
    // Depths are ascending.
    const std::vector<int32_t> d = ParseDepths(e.Depths);
    ASSERT_FALSE(d.empty()) << ext;
    // Strictly less, so a repeated depth fails as well as a wrong order.
    for (size_t i = 1; i < d.size(); ++i) EXPECT_LT(d[i - 1], d[i]) << ext;
  }
  for (const char* missing : {"jpeg", "tif", "dds", "pcx", "psd", "JPG"})
    EXPECT_EQ(t.Find(missing), nullptr) << missing;
}

TEST(OutputFormatTable, ParseDepths) {
  EXPECT_EQ(ParseDepths("8,24"), (std::vector<int32_t>{8, 24}));
  EXPECT_EQ(ParseDepths("96"), (std::vector<int32_t>{96}));
  // An empty text gives an empty list, not a list holding one zero.
  EXPECT_TRUE(ParseDepths("").empty());
}

struct BppCase {
  const char* ext;
  int32_t bpp;
  bool allowed;
};

// Depth 0 passes for any extension, even an unknown one such as "nosuch". Any other depth needs an
// exact extension in the output table and an exact match in its list: "jpg" lists 8 and 24, so 32
// and -24 are refused, and "JPG" is refused even with 24.
TEST(OutputFormatTable, IsAllowedBpp) {
  FillOutputFormatTable();
  const BppCase cases[] = {
      {"jpg", 24, true},    {"jpg", 32, false},  {"jpg", 0, true},    {"jpg", 8, true},
      {"jpg", 2, false},    {"jpg", 4, false},   {"pbm", 1, true},    {"pbm", 8, false},
      {"tiff", 96, true},   {"tiff", 16, false}, {"bmp", 16, true},   {"png", 48, true},
      {"png", 16, false},   {"exr", 96, true},   {"exr", 32, false},  {"jpg", -24, false},
      {"jpeg", 24, false},  {"jpeg", 0, true},   {"dds", 32, false},  {"", 8, false},
      {"JPG", 24, false},   {"nosuch", 0, true},
  };
  for (const BppCase& c : cases)
    EXPECT_EQ(IsAllowedBpp(c.ext, c.bpp), c.allowed) << c.ext << " " << c.bpp;
}

}  // namespace
}  // namespace rv
