#include "shell/core/data_folder.h"

#include <filesystem>

#include "engine/job.h"

namespace rv {

std::string DataFolderFor(const std::string& executableFolder) {
  // A build folder is recognised by its cache: the data is generated right beside the program.
  std::error_code ec;
  if (std::filesystem::is_regular_file(executableFolder + "CMakeCache.txt", ec)) return executableFolder;
  return std::filesystem::path(executableFolder + "../share/velinx/").lexically_normal().string();
}

std::string DataFolder() { return DataFolderFor(ExecutableFolder()); }

std::string ManualPath() { return DataFolder() + "velinx.html"; }

}  // namespace rv
