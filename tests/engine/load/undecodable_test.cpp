// The reason for a RAW file the decoder gives no picture for, and the camera list lookup.
#include "engine/load/undecodable.h"

#include <gtest/gtest.h>

#include "engine/load/raw_decoder.h"

namespace rv {
namespace {

TEST(UndecodableReason, FromWhatTheDecoderSaidAndTheLayout) {
  // Filled by position, so a change in the order of the struct's fields would alter these verdicts
  // without a compile error.
  const DecoderVerdict unsupported{false, false, true}, readable{true, true, false}, broken{true, false, false};
  TiffFacts gpr;
  gpr.dng = true;
  gpr.images = {{160, 120, 7, 1, 4000}, {4000, 3000, 9, 0, 900000}};  // a JPEG preview, the VC-5 RAW data
  // A copy that differs in the RAW image's compression alone, so only that can turn the reason
  // from GPR to JPEG XL.
  TiffFacts jxl = gpr;
  jxl.images[1].compression = 52546;
  TiffFacts sony;
  sony.make = "SONY", sony.model = "ILCE-7M4";
  TiffFacts canon;
  canon.make = "Canon", canon.model = "Canon EOS R6";
  const TiffFacts nameless;
  struct Case {
    DecoderVerdict verdict;
    const TiffFacts* facts;
    // The answer of the camera list lookup. For the same Sony file it decides between "newer than
    // the RAW decoder" and "cannot read this kind of file from".
    bool known;
    const char* reason;
  } cases[] = {
      {unsupported, &gpr, false, "the RAW decoder cannot read this kind of file (GoPro GPR)"},
      {unsupported, &jxl, false, "the RAW decoder cannot read this kind of file (JPEG XL compressed DNG)"},
      {unsupported, &canon, false, "this camera (Canon EOS R6) is newer than the RAW decoder (LibRaw 0.20.2)"},
      {unsupported, &sony, false, "this camera (SONY ILCE-7M4) is newer than the RAW decoder (LibRaw 0.20.2)"},
      {unsupported, &sony, true, "the RAW decoder (LibRaw 0.20.2) cannot read this kind of file from the SONY ILCE-7M4"},
      {unsupported, &nameless, false, "the file is damaged (no picture could be read from it)"},
      // Not the decoder's "unsupported": the data are broken, or the decoder read them after all.
      {broken, &canon, false, "the file is damaged (no picture could be read from it)"},
      {readable, &gpr, false, "the file is damaged (no picture could be read from it)"},
  };
  // Canon's model already begins with the make and is not doubled, while Sony's gets the make in
  // front. Without a make or model an unsupported file counts as damaged.
  for (const Case& c : cases) EXPECT_EQ(UndecodableReasonFor(c.verdict, *c.facts, "LibRaw 0.20.2", c.known), c.reason);
}

TEST(RawDecoder, CameraListMatchesTheMakersSpelling) {
  // Entries may carry a second name after a slash or in brackets, and a camera matches without it:
  // "Canon EOS M50" and "ILCE-7M3" are both found.
  const std::vector<std::string> list = {"Canon EOS 5D Mark III", "Canon EOS M50 / Kiss M", "Nikon Z 6",
                                         "Sony ILCE-7M3 (A7 III)", "Olympus E-M1"};
  // Case, company suffixes and trailing blanks in the make do not matter, but the model must match
  // as a whole: "EOS 5D" is not the "EOS 5D Mark III", nor "Z 6II" the "Z 6". An empty make finds
  // nothing, even when the model spells out a full entry.
  struct Case {
    const char* make;
    const char* model;
    bool known;
  } cases[] = {
      {"Canon", "Canon EOS 5D Mark III", true}, {"Canon", "Canon EOS M50", true},
      {"NIKON CORPORATION", "NIKON Z 6", true}, {"SONY", "ILCE-7M3", true},
      {"OLYMPUS IMAGING CORP.  ", "E-M1", true}, {"Canon", "Canon EOS 5D", false},
      {"Nikon", "Z 6II", false},                {"", "Canon EOS 5D Mark III", false},
  };
  for (const Case& c : cases) EXPECT_EQ(CameraListHolds(list, c.make, c.model), c.known) << c.make << " " << c.model;
}

}  // namespace
}  // namespace rv
