// Keyword families and colour texts.
#include "formats/keywords.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace rv {
namespace {

// Checks that keywords turn into codes and back within numbered families, and that six-digit
// colour texts turn into packed values and back. Hand-written cases pin single results, while
// loops over the tables check their shape and the round trip. Compression is the odd family:
// several of its words share a code, so the way back from a code goes through a file extension.
// The round-trip and alpha tests for colours reuse ParseColorText, so a change there shows up in
// several tests.
struct KeywordCase {
  int family;
  const char* keyword;
  int32_t code;
};

// Case is ignored, but the whole word must match. A miss or an unknown family gives 0, which is
// also a real code in the families, so a caller cannot tell the two apart from the result.
TEST(Keywords, KeywordToCodeCases) {
  const KeywordCase cases[] = {
      {kFamResizeAlgorithm, "lanczos", 5},
      {kFamResizeAlgorithm, "LANCZOS", 5},
      {kFamResizeAlgorithm, "LaNcZoS", 5},
      {kFamResizeAlgorithm, " LANCZOS", 0},   // no trimming here
      {kFamResizeAlgorithm, "LANCZOS ", 0},
      {kFamResizeAlgorithm, "LANCZ", 0},      // no prefix match
      {kFamResizeAlgorithm, "", 0},
      {kFamCompression, "ZIP", 1},
      {kFamCompression, "ZLIB1", 1},
      {kFamCompression, "rle", 1},
      {kFamCompression, "B44", 4},
      {kFamCompression, "LOGLUV", 8},
      {kFamCompression, "adobedeflate", 5},
      {kFamPosition, "CENTER", 0},
      {kFamPosition, "MIDDLECENTER", 4},
      {kFamPosition, "bottomright", 8},
      {kFamTextAlignment, "center", 1},
      {kFamRawLoadAs, "48hs", 4},
      {kFamRawLoadAs, "48", 5},
      {kFamRawLoadAs, "8", 1},
      {kFamRawToneMapping, "gd", 4},
      {kFamFontEffect, "STRIKETHROUGHT", 2},
      {kFamFontEffect, "STRIKETHROUGH", 0},   // the spelling only
      {kFamFileTimestamp, "custom", 2},
      {kFamSize, "fixed", 0},
      {kFamDitherAlgorithm, "cluster16", 6},
      {-1, "AUTO", 0},
      {23, "AUTO", 0},
      {1000, "NONE", 0},
  };
  for (const KeywordCase& c : cases)
    EXPECT_EQ(KeywordToCode(c.family, c.keyword), c.code)
        << "family " << c.family << " keyword '" << c.keyword << "'";
}

TEST(Keywords, FamilySizes) {
  // Keyword count per family.
  const size_t sizes[kFamilyCount] = {3, 6, 5, 5, 17, 2, 3, 4, 4, 2, 2, 2,
                                      6, 7, 2, 3, 4, 3, 3, 2, 9, 1, 3, 3, 2, 3, 2};
  // If kFamilyCount grows without a new size above, the missing entries are zero-initialised, so a
  // new family that has keywords fails here. Too many sizes do not compile.
  for (int f = 0; f < kFamilyCount; ++f) EXPECT_EQ(FamilyKeywords(f).size(), sizes[f]) << f;
  EXPECT_TRUE(FamilyKeywords(-1).empty());
  EXPECT_TRUE(FamilyKeywords(kFamilyCount).empty());
}

TEST(Keywords, TablesAreWellFormed) {
  for (int f = 0; f < kFamilyCount; ++f) {
    std::set<std::string_view> words;
    std::set<int32_t> codes;
    for (const KeywordRow& k : FamilyKeywords(f)) {
      EXPECT_TRUE(words.insert(k.word).second) << "duplicate keyword " << k.word;
      // KeywordToCode accepts any case, but CodeToKeyword hands back the table's own spelling, so
      // the tables hold capitals only.
      for (char c : k.word) EXPECT_FALSE(c >= 'a' && c <= 'z') << k.word;
      EXPECT_GE(k.code, 0);
      codes.insert(k.code);
    }
    // Codes are dense from 0.
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(*codes.begin(), 0) << f;
    // The set counts a shared code once. With the smallest at 0 and the largest at count minus 1,
    // no gap is possible: compression has nine distinct codes, 0 to 8.
    EXPECT_EQ(*codes.rbegin(), static_cast<int32_t>(codes.size()) - 1) << f;
  }
}

TEST(Keywords, RoundTripEveryKeyword) {
  for (int f = 0; f < kFamilyCount; ++f) {
    for (const KeywordRow& k : FamilyKeywords(f)) {
      EXPECT_EQ(KeywordToCode(f, k.word), k.code) << f << " " << k.word;
      // RLE, ZIP, ZLIB1 and CCITTFAX3 all have code 1, and the plain lookup can return just one of
      // them. In the other families the check below also proves that no two keywords share a code.
      if (f == kFamCompression) continue;  // codes 1..4 shared, checked below
      EXPECT_EQ(CodeToKeyword(f, k.code), k.word) << f << " " << k.code;
    }
  }
}

// Unlike KeywordToCode, a miss is visible here: an unknown code or family gives an empty text, not
// the keyword of code 0.
TEST(Keywords, CodeToKeywordUnknown) {
  EXPECT_EQ(CodeToKeyword(kFamDdsLoadAs, 3), "");
  EXPECT_EQ(CodeToKeyword(kFamDdsLoadAs, -1), "");
  EXPECT_EQ(CodeToKeyword(kFamSize, 1), "");
  EXPECT_EQ(CodeToKeyword(-1, 0), "");
  EXPECT_EQ(CodeToKeyword(kFamilyCount, 0), "");
  EXPECT_EQ(CodeToKeyword(kFamCompression, 9), "");
}

TEST(Keywords, CompressionFamilyPlainLookupGivesTiffNames) {
  const char* expected[] = {"NONE",    "CCITTFAX3",    "CCITTFAX4", "PACKBITS", "DEFLATE",
                            "ADOBEDEFLATE", "LZW", "JPEG",      "LOGLUV"};
  for (int32_t code = 0; code < 9; ++code)
    EXPECT_EQ(CodeToKeyword(kFamCompression, code), expected[code]) << code;
}

struct CompressionCase {
  const char* ext;
  std::vector<std::string> keywords;  // by code, from 0
};

TEST(Keywords, CompressionKeywordPerFormat) {
  const CompressionCase cases[] = {
      {"bmp", {"NONE", "RLE"}},
      {"tga", {"NONE", "RLE"}},
      {"exr", {"NONE", "ZIP", "PIZ", "PXR24", "B44"}},
      {"png", {"NONE", "ZLIB1", "ZLIB6", "ZLIB9"}},
      {"tiff",
       {"NONE", "CCITTFAX3", "CCITTFAX4", "PACKBITS", "DEFLATE", "ADOBEDEFLATE", "LZW", "JPEG",
        "LOGLUV"}},
  };
  for (const CompressionCase& c : cases) {
    for (size_t code = 0; code < c.keywords.size(); ++code) {
      EXPECT_EQ(CompressionKeyword(c.ext, static_cast<int32_t>(code)), c.keywords[code])
          << c.ext << " " << code;
      // The way from word to code needs no extension, because each word has a single code across
      // all formats.
      EXPECT_EQ(KeywordToCode(kFamCompression, c.keywords[code]), static_cast<int32_t>(code));
    }
    EXPECT_EQ(CompressionKeyword(c.ext, static_cast<int32_t>(c.keywords.size())), "") << c.ext;
    EXPECT_EQ(CompressionKeyword(c.ext, -1), "") << c.ext;
  }
  EXPECT_EQ(CompressionKeyword("PNG", 3), "ZLIB9");
  EXPECT_EQ(CompressionKeyword("jpg", 0), "");
  // The extension ignores case but must be spelled as in the cases: "tiff" has a code 1, "tif" has
  // none.
  EXPECT_EQ(CompressionKeyword("tif", 1), "");
  EXPECT_EQ(CompressionKeyword("", 0), "");
}

struct ColorCase {
  const char* text;
  uint32_t value;
};

// A text that is not exactly six characters long gives 0, the same value as black. Otherwise each
// pair is read on its own and red lands in the lowest byte: 123456 has red 0x12, green 0x34 and
// blue 0x56, packed as 0x563412. In 1G0000 the first pair stops at G and gives red 1.
TEST(Colors, ParseColorText) {
  const ColorCase cases[] = {
      {"FF8000", 0x0080FFu},
      {"ff8000", 0x0080FFu},
      {"#FF8000", 0},
      {"F80", 0},
      {"", 0},
      {"FF80000", 0},
      {"000000", 0},
      {"FFFFFF", 0xFFFFFFu},
      {"123456", 0x563412u},
      {"1G0000", 0x000001u},   // pair read up to the first non-hex character
      {"GG0000", 0},           // a pair starting with a non-hex character is 0
      {"FFGGFF", 0xFF00FFu},
      {"G1FF00", 0x00FF00u},
      {"aBcDeF", 0xEFCDABu},
      {" 1 2 3", 0},           // each pair starts with a blank
  };
  for (const ColorCase& c : cases)
    EXPECT_EQ(ParseColorText(c.text), c.value) << "'" << c.text << "'";
  const uint32_t orange = ParseColorText("FF8000");
  EXPECT_EQ(ColorRed(orange), 255);
  EXPECT_EQ(ColorGreen(orange), 128);
  EXPECT_EQ(ColorBlue(orange), 0);
  EXPECT_EQ(ColorAlpha(orange), 0);
  EXPECT_EQ(MakeColor(255, 128, 0), orange);
}

TEST(Colors, ColorTextRoundTrip) {
  EXPECT_EQ(ColorText(ParseColorText("FF8000")), "FF8000");
  EXPECT_EQ(ColorText(ParseColorText("ff8000")), "FF8000");
  EXPECT_EQ(ColorText(0), "000000");
  EXPECT_EQ(ColorText(0x010203u), "030201");
  EXPECT_EQ(ColorText(0xAB0080FFu), "FF8000");  // alpha is not part of the text
  // These texts are in capitals because ColorText writes capitals; a lower-case text would not
  // come back unchanged.
  for (const char* text : {"000000", "FFFFFF", "0A0B0C", "7F80FE", "C0FFEE", "123456"})
    EXPECT_EQ(ColorText(ParseColorText(text)), text);
  // The values stay within 24 bits, since a set alpha byte would be lost in the text.
  for (uint32_t v : {0u, 1u, 0xFFu, 0x100u, 0xFFFFFFu, 0x0F0F0Fu, 0xA5005Au})
    EXPECT_EQ(ParseColorText(ColorText(v)), v);
}

// The low eight bits of alpha go into the top byte, so 128 turns 0x0080FF into 0x800080FF. Alpha
// is applied even when the text is malformed and its colour falls back to 0.
TEST(Colors, ParseColorTextAlpha) {
  EXPECT_EQ(ParseColorTextAlpha("FF8000", 255), 0xFF0080FFu);
  EXPECT_EQ(ParseColorTextAlpha("FF8000", 0), 0x0080FFu);
  EXPECT_EQ(ParseColorTextAlpha("FF8000", 128), 0x800080FFu);
  EXPECT_EQ(ParseColorTextAlpha("FF8000", 0x1FF), 0xFF0080FFu);  // alpha & 0xFF
  EXPECT_EQ(ParseColorTextAlpha("F80", 255), 0xFF000000u);       // black, opaque
  EXPECT_EQ(ColorAlpha(ParseColorTextAlpha("000000", 77)), 77);
}

}  // namespace
}  // namespace rv
