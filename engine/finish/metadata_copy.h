#pragma once
// The input file's Exif, XMP and IPTC carried into the saved output, by the
// Metadata setting: ALL (the input's tags, made true for the output), BASIC
// (only what FreeImage's own metadata round trip writes) and NONE (nothing).
#include <FreeImage.h>

#include <cstdint>
#include <functional>
#include <string>

#include "engine/finish/save.h"
#include "formats/keywords.h"
#include "settings/settings.h"

namespace rv {

// Receives one line when a file got less metadata than asked for:
// "Metadata: BASIC (why)". Metadata never fails a conversion.
using MetadataNote = std::function<void(const std::string&)>;

// NONE removes every metadata model from image so that FreeImage's writers store
// none (Exif, XMP, IPTC, comments and the rest). The ICC profile stays: it belongs
// to the colours. Any other setting leaves the image alone.
void DropMetadataForNone(FIBITMAP* image, const Settings& s);

// The step the save runs on its temporary file before the rename: with ALL it
// writes the metadata of inputPath, made true for a width x height upright picture,
// together with what FreeImage's round trip stores for saved where the input has
// nothing better (saved may be null, for a file FreeImage did not write); the input is
// read on a thread of its own from now on, while the picture is encoded. With NONE it
// removes whatever Exif, XMP, IPTC and comment the file still has.
// Empty for BASIC and for output formats the metadata writer does not handle
// (they keep FreeImage's round trip). A failure goes to note and leaves the file as it was;
// it throws (failing the save) only when a failed write could not put the file back.
PostWriteStep MetadataWriter(const Settings& s, int outputFif, const std::string& inputPath, unsigned width,
                             unsigned height, MetadataNote note = {}, FIBITMAP* saved = nullptr);

}  // namespace rv
