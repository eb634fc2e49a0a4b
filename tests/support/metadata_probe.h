#pragma once
// Reading a saved file's metadata back with an independent reader (exiftool)
// and listing the segments of a JPEG file.
#include <map>
#include <string>
#include <vector>

#include "support/tiff_builder.h"

namespace rv::test {

// exiftool is on the PATH (Debian's libimage-exiftool-perl).
bool HaveExiftool();

// Every tag exiftool reads in path as "Group:Tag" (family-1 groups such as IFD0,
// ExifIFD, GPS, XMP-tiff, IPTC) -> the numeric value (-n). Empty when exiftool fails.
using ExifToolTags = std::map<std::string, std::string>;
ExifToolTags ReadWithExiftool(const std::string& path);
// The first value of Tag in any of the groups, "" when none has it.
std::string TagIn(const ExifToolTags& tags, const std::string& tag, const std::vector<std::string>& groups);
// Whether any tag of the group is present ("IFD1", "XMP-tiff", ...).
bool HasGroup(const ExifToolTags& tags, const std::string& group);

// exiftool's warnings on path with -validate: "Bad KodakIFD SubDirectory start", ...
std::vector<std::string> ExiftoolWarnings(const std::string& path);

// The APPn and COM segments of a JPEG up to the image data, in file order: "APP0 JFIF",
// "APP1 Exif", "APP1 XMP", "APP13", "COM" ("APPn" alone when it has no known signature).
std::vector<std::string> JpegSegments(const Bytes& jpeg);

}  // namespace rv::test
