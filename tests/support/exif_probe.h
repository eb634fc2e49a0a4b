#pragma once
// Reading back what a saved file says, for assertions.
#include <FreeImage.h>

#include <string>

#include "settings/settings.h"

namespace rv::test {

// The Settings defaults of a command-line run.
Settings CommandLineSettings();

struct ImageInfo {
  FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
  unsigned width = 0, height = 0, bpp = 0;
};
// Format from the file's signature; size and depth without any Exif rotation.
ImageInfo ReadImageInfo(const std::string& path);

// The Exif main Orientation of a bitmap or a JPEG file (read unrotated); -1 when absent.
int OrientationOf(FIBITMAP* bitmap);
int JpegOrientation(const std::string& path);
// An ASCII Exif main tag ("Make", "Model") of a JPEG file; empty when absent.
std::string JpegExifText(const std::string& path, const char* key);

}  // namespace rv::test
