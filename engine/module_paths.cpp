#include "engine/module_paths.h"

#include "engine/job.h"

namespace rv {

std::vector<std::string> ModuleSearchPaths(std::string_view fileName) {
  const std::string folder = ExecutableFolder();
  const std::string name(fileName);
  std::vector<std::string> paths = {folder + name, folder + "../" + name, folder + "../lib/velinx/" + name};
  // Debian's multiarch library folder differs from ../lib; the build knows the real one.
  if (const std::string installed = RV_MODULE_DIR_FROM_BINDIR; installed != "../lib/velinx/")
    paths.push_back(folder + installed + name);
  return paths;
}

}  // namespace rv
