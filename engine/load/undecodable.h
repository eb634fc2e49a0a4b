#pragma once
// Why the RAW decoder gave no picture for a file laid out like a camera's RAW file, when no
// decoder spoke of damage: a camera it does not know, a kind of file it lacks, or damage.
#include <string>

#include "engine/load/raw_structure.h"

namespace rv {

// "this camera (Canon EOS R6) is newer than the RAW decoder (LibRaw 0.20.2)",
// "the RAW decoder cannot read this kind of file (GoPro GPR)",
// "the file is damaged (no picture could be read from it)".
std::string UndecodableReason(const std::string& path);

// The same from what the decoder said of the file (opened: it identified the file; unpacked:
// it read the RAW data), its layout and the decoder's name and camera list.
struct DecoderVerdict {
  bool opened = false;
  bool unpacked = false;
  bool unsupported = false;  // the decoder's own word: a file or RAW data it cannot read
};
std::string UndecodableReasonFor(const DecoderVerdict& verdict, const TiffFacts& facts, const std::string& decoder,
                                 bool knowsCamera);

}  // namespace rv
