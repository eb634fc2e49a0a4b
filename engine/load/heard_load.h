#pragma once
// Loading an input file while listening to the decoders, so that a damaged file fails
// with its reason instead of passing as a broken picture.
#include <string>

#include "engine/image.h"
#include "engine/load/raw_thumbnail.h"
#include "engine/outcome.h"
#include "settings/settings.h"

namespace rv {

// FreeImage's RAW decoder with flags. Under a listener, a preview with broken data gives
// no image (the caller decodes the RAW data instead), and RAW data the decoder reports as
// corrupt or cut short gives no image and a noted reason. Without a listener: the plain decode.
// The decoder unpacks the file's thumbnail on every load: hazard is the thumbnail's where the
// caller has it already, else it is read from the file first.
Image DecodeRawHeard(const std::string& path, int flags, const ThumbnailHazard* hazard = nullptr);

// A RAW file's preview just decoded into image, judged by what the active listener heard
// meanwhile: broken JPEG data give no image, and a damage report gives none and its reason.
Image PreviewAsHeard(Image image);

// LoadInputImage under a listener. Converted (with the image) or the reason: the file
// cannot be read, it is damaged or cut short, or no decoder made a picture of it. loaded
// receives what the load took, for the debug report.
FileOutcome LoadHeard(const std::string& path, const Settings& s, Image& image, std::string* loaded = nullptr);

}  // namespace rv
