/*
 * Runs exiftool through the shell and parses its text output into a map or a list of warnings, and
 * walks JPEG markers directly without any outside tool. TagIn and HasGroup then search the map by
 * its "Group:Tag" keys.
 */
#include "support/metadata_probe.h"

#include <cstring>

#include "support/run_process.h"

namespace rv::test {

bool HaveExiftool() {
  // The shell is needed because command is one of its builtins. The static runs the search once
  // per process.
  static const bool found = RunProcess("/bin/sh", {"-c", "command -v exiftool"}).exitCode == 0;
  return found;
}

ExifToolTags ReadWithExiftool(const std::string& path) {
  ExifToolTags tags;
  // The path is passed as $0, so the shell does not parse spaces or quotes in it, and the -- keeps
  // a leading dash from being read as an option.
  const ProcessResult result = RunProcess("/bin/sh", {"-c", "exec exiftool -a -G1 -s -n -- \"$0\"", path});
  if (result.exitCode != 0) return tags;
  for (const std::string& line : SplitLines(result.out)) {
    // "[IFD0]          Make                            : Canon"
    const size_t close = line.find(']'), colon = line.find(" : ");
    if (line.empty() || line[0] != '[' || close == std::string::npos || colon == std::string::npos) continue;
    const std::string group = line.substr(1, close - 1);
    const size_t nameAt = line.find_first_not_of(' ', close + 1);
    const std::string name = line.substr(nameAt, line.find(' ', nameAt) - nameAt);
    // With -a a tag can appear twice in a group; emplace keeps the first value.
    tags.emplace(group + ":" + name, line.substr(colon + 3));
  }
  return tags;
}

std::vector<std::string> ExiftoolWarnings(const std::string& path) {
  std::vector<std::string> warnings;
  // The exit code is not consulted here, so warnings are collected even when exiftool reports
  // failure.
  const ProcessResult result = RunProcess("/bin/sh", {"-c", "exec exiftool -validate -warning -a -s -- \"$0\"", path});
  for (const std::string& line : SplitLines(result.out)) {
    // "Warning                         : Bad KodakIFD SubDirectory start"
    const size_t colon = line.find(" : ");
    if (line.rfind("Warning", 0) == 0 && colon != std::string::npos) warnings.push_back(line.substr(colon + 3));
  }
  return warnings;
}

std::string TagIn(const ExifToolTags& tags, const std::string& tag, const std::vector<std::string>& groups) {
  // The order of groups is the order of preference.
  for (const std::string& group : groups)
    if (const auto it = tags.find(group + ":" + tag); it != tags.end()) return it->second;
  return {};
}

bool HasGroup(const ExifToolTags& tags, const std::string& group) {
  // Keys are sorted, so the first one not below "IFD1:" belongs to the group if the group has a
  // tag. The colon keeps "IFD1" from matching "IFD10".
  const auto it = tags.lower_bound(group + ":");
  return it != tags.end() && it->first.rfind(group + ":", 0) == 0;
}

std::vector<std::string> JpegSegments(const Bytes& jpeg) {
  std::vector<std::string> segments;
  size_t at = 2;  // after SOI
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
    const uint8_t marker = jpeg[at + 1];
    const size_t length = size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
    const auto starts = [&](const char* signature) {
      const size_t n = std::strlen(signature);
      return at + 4 + n <= jpeg.size() && std::memcmp(&jpeg[at + 4], signature, n) == 0;
    };
    std::string name;
    if (marker >= 0xE0 && marker <= 0xEF) {
      name = "APP" + std::to_string(marker - 0xE0);
      if (starts("JFIF")) name += " JFIF";
      else if (starts("JFXX")) name += " JFXX";
      else if (starts("Exif")) name += " Exif";
      else if (starts("http://ns.adobe.com/xap/1.0/")) name += " XMP";
    } else if (marker == 0xFE) {
      name = "COM";
    } else if (marker == 0xDA) {
      break;  // the image data follows
    }
    if (!name.empty()) segments.push_back(name);
    // The length counts its own two bytes but not the marker: a segment at 2 with length 16 is
    // followed by one at 20. Unnamed segments such as quantisation tables are stepped over the
    // same way.
    at += 2 + length;
  }
  return segments;
}

}  // namespace rv::test
