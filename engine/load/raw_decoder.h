#pragma once
// The RAW decoder FreeImage decodes with, as this process loaded it: its name, version and
// camera list. Asked of the loaded library itself, since FreeImage may link a LibRaw other
// than the headers this program was built with.
#include <string>
#include <string_view>
#include <vector>

namespace rv {

// "LibRaw 0.21.4"; "LibRaw" alone when the version cannot be asked.
std::string RawDecoderName();

// The cameras the decoder lists, in its order ("Canon EOS R5", "Sony ILCE-7M4 (A7 IV)").
std::vector<std::string> RawDecoderCameras();

// True when the decoder's list holds the camera with this Exif Make and Model: makers write
// "NIKON CORPORATION" / "NIKON Z 6", the list says "Nikon Z 6".
bool RawDecoderKnowsCamera(std::string_view make, std::string_view model);
bool CameraListHolds(const std::vector<std::string>& cameras, std::string_view make, std::string_view model);

}  // namespace rv
