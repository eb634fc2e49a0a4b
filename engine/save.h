#pragma once
// Writing the output file without ever leaving a half-written one.
#include <FreeImage.h>

#include <string>

namespace rv {

// Saves to a temporary file in the output's folder and renames it over path
// only when FreeImage_Save succeeded. On failure the temporary file is removed
// and an existing file at path is left as it was.
bool SaveImageAtomically(FREE_IMAGE_FORMAT fif, FIBITMAP* image, const std::string& path, int flags);

// Creates the missing folders between an existing outputFolder and the folder
// of outputFile (a kept sub-folder). Does nothing when outputFolder is missing
// or outputFile does not lie below it. Failures are left to the save.
void CreateSubFolders(const std::string& outputFolder, const std::string& outputFile);

}  // namespace rv
