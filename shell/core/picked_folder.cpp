/*
 * Tells a folder the picker has just made from one that was there before, and removes it if empty.
 */
#include "shell/core/picked_folder.h"

#include <system_error>

namespace rv::shell {

PickedFolder SettlePickedFolder(const std::string& path, std::filesystem::file_time_type openedAt) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (path.empty() || !fs::is_directory(path, ec)) return PickedFolder::Missing;
  const auto made = fs::last_write_time(path, ec);
  // A failed check counts as Existing, so a folder that cannot be examined is not removed.
  if (ec || made < openedAt || !fs::is_empty(path, ec) || ec) return PickedFolder::Existing;
  fs::remove(path, ec);  // only an empty folder goes
  return PickedFolder::Undone;
}

}  // namespace rv::shell
