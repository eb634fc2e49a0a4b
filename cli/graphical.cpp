#include "cli/graphical.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "cli/driver.h"
#include "cli/window_door.h"
#include "engine/console.h"
#include "engine/job.h"
#include "engine/module_paths.h"
#include "formats/product.h"

namespace rv {

namespace {

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* value = std::getenv(name); value && *value) return true;
  return false;
}

void* OpenShellModule() {
  for (const std::string& path : ModuleSearchPaths(kShellModuleName))
    if (void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
  return nullptr;
}

}  // namespace

int RunShell(ShellMode mode, const std::string& argument, const std::vector<std::string>& files) {
  if (!HasDisplay()) {
    PrintLine("Error: cannot open the window: no display");
    return kExitNothingConverted;
  }
  // Only the window keeps one instance per display; command-line runs never take the lock.
  int door = -1;
  if (mode == ShellMode::MainWindow) {
    const InstanceNames names = InstanceNamesFor(DisplayKey());
    bool mine = TakeLock(names.lockPath);
    // The window holding the lock opens its door right after taking it; a start that comes
    // in between, or as that window ends, tries again. Without files only the window is raised.
    const int attempts = files.empty() ? 10 : 100;
    for (int attempt = 0; !mine && attempt < attempts; ++attempt) {
      if (HandOverFiles(names.socketAddress, files) == HandOver::Queued) return kExitOk;
      usleep(100 * 1000);
      mine = TakeLock(names.lockPath);
    }
    if (!mine) {
      if (files.empty()) return kExitOk;
      PrintLine("Error: cannot hand the files to the open window");
      return kExitNothingConverted;
    }
    door = OpenDoor(names.socketAddress);
  }
  void* module = OpenShellModule();
  auto* entry = module ? reinterpret_cast<ShellEntry>(dlsym(module, kShellEntryName)) : nullptr;
  if (!entry) {
    PrintLine("Error: cannot open the window: the window module is missing");
    return kExitNothingConverted;
  }
  std::vector<const char*> list;
  for (const std::string& file : files) list.push_back(file.c_str());
  list.push_back(nullptr);
  const VelinxShellStart start{static_cast<int>(mode), argument.c_str(), list.data(), door};
  return entry(&start);
}

int RunGraphical(const std::vector<std::string>& files) { return RunShell(ShellMode::MainWindow, {}, files); }

}  // namespace rv
