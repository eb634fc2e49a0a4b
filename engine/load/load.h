#pragma once
// Turning an input file into the working image.
#include <string>
#include <string_view>

#include "engine/image.h"
#include "settings/settings.h"

namespace rv {

// FreeImage load flags for an input type name ("raw", "psd"; 0 for any other).
int InputLoadFlags(std::string_view type, const Settings& s);

// A headerless pixel dump: mode 1 is 8-bit grey, mode 2 is 16-bit RGB 5-6-5.
// Skips Settings.RawHeaderSize bytes; the size comes from RawImageWidth/Height
// or, when either is 0, from the file length (a square). Missing pixels are black.
Image LoadRawBits(const std::string& path, int mode, const Settings& s);

// The headerless dump when RawLoadAs asks for one, else FreeImage's RAW
// decoder (LoadRawPicture), else its JPEG decoder (turned upright). Empty when all
// fail. loaded, when given, receives what the RAW load took (LoadRawPicture).
Image LoadInputImage(const std::string& path, const Settings& s, std::string* loaded = nullptr);

}  // namespace rv
