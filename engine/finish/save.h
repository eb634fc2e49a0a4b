#pragma once
// Writing the output file without ever leaving a half-written one.
#include <FreeImage.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rv {

// Work on the written temporary file before it is renamed into place (the metadata writer).
// A step that cannot do its work leaves the file as it was. One that leaves a file not fit
// to be the output throws std::exception: the save then fails with its words.
using PostWriteStep = std::function<void(const std::string& temporaryPath)>;

// Saves to a temporary file in the output's folder, runs afterWrite on it, and renames it
// over path only when FreeImage saved the picture and every write succeeded. On failure the
// temporary file is removed, an existing file at path is left as it was, and why (when
// given) gets the system's reason ("No space left on device").
bool SaveImageAtomically(FREE_IMAGE_FORMAT fif, FIBITMAP* image, const std::string& path, int flags,
                         const PostWriteStep& afterWrite = {}, std::string* why = nullptr);

// The same discipline for a file that is already encoded: bytes are written as they are.
bool SaveBytesAtomically(const std::vector<uint8_t>& bytes, const std::string& path,
                         const PostWriteStep& afterWrite = {}, std::string* why = nullptr);

// Creates the missing folders between an existing outputFolder and the folder
// of outputFile (a kept sub-folder). Does nothing when outputFolder is missing
// or outputFile does not lie below it. Failures are left to the save.
void CreateSubFolders(const std::string& outputFolder, const std::string& outputFile);

}  // namespace rv
