#pragma once
// What a path names on disk, for the checks before a run and before reading.
#include <string>

namespace rv {

bool IsFolder(const std::string& path);
bool IsRegularFile(const std::string& path);
// A regular file with at least one byte.
bool IsNonEmptyFile(const std::string& path);

}  // namespace rv
