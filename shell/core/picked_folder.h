#pragma once
// What a folder picker hands back. The toolkit's picker can make a folder of a name the user
// only typed (its completion turns ".../card/" into ".../card/day"); the program never keeps
// such a folder: input folders must exist, and the output folder is not created.
#include <filesystem>
#include <string>

namespace rv::shell {

enum class PickedFolder {
  Existing,  // there before the picker opened at openedAt
  Undone,    // empty and newer than that: the picker made it, and it has been removed again
  Missing,   // names no folder
};
PickedFolder SettlePickedFolder(const std::string& path, std::filesystem::file_time_type openedAt);

}  // namespace rv::shell
