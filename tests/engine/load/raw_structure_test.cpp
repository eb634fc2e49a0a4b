#include "engine/load/raw_structure.h"

#include <gtest/gtest.h>

#include <string>

#include "support/dng_writer.h"
#include "support/files.h"
#include "support/tiff_builder.h"

namespace rv {
namespace {

test::Bytes TiffWith(const test::TiffIfd& ifd) {
  test::Bytes out = {'I', 'I', 42, 0};
  test::PutU32(out, 8);
  ifd.Write(out, 8);
  return out;
}

TEST(TiffPointsPastEnd, CutFilesButNotWholeOnes) {
  test::DngOptions options;
  options.withPreview = true;
  const test::Bytes dng = test::BuildDng(options);
  test::TiffIfd noStrips, farStrip;
  noStrips.Long(0x0111, {});  // a count of 0
  noStrips.Long(0x0117, {});
  farStrip.Long(0x0111, {1u << 30});
  farStrip.Long(0x0117, {16});
  const struct { const char* name; test::Bytes bytes; bool pastEnd; } cases[] = {
      {"whole", dng, false},
      {"header only", test::Bytes(dng.begin(), dng.begin() + 8), true},
      {"in the directory", test::Bytes(dng.begin(), dng.begin() + 60), true},
      {"one byte short", test::Bytes(dng.begin(), dng.end() - 1), true},
      {"empty strip lists", TiffWith(noStrips), false},
      {"a strip far beyond", TiffWith(farStrip), true},
      {"not a TIFF", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, false},
  };
  test::ScratchDir dir;
  for (const auto& c : cases) {
    const std::string path = dir / "x.dng";
    ASSERT_TRUE(test::WriteFileBytes(path, c.bytes));
    EXPECT_EQ(TiffPointsPastEnd(path), c.pastEnd) << c.name;
    EXPECT_EQ(HasRawSignature(path), c.bytes.size() >= 16 && c.bytes[0] == 'I') << c.name;
  }
}

}  // namespace
}  // namespace rv
