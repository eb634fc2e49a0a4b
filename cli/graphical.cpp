#include "cli/graphical.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "cli/driver.h"
#include "engine/console.h"
#include "engine/job.h"
#include "engine/module_paths.h"
#include "formats/product.h"

namespace rv {

namespace {

std::string LockPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime) return std::string(runtime) + "/" + ProgramTitle() + ".lock";
  return "/tmp/" + ProgramTitle() + "-" + std::to_string(getuid()) + ".lock";
}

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

bool TakeInstanceLock() {
  // Kept open on purpose: the lock lives as long as the process.
  const int fd = open(LockPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  return true;
}

int RunShell(ShellMode mode, const std::string& argument, const std::vector<std::string>& files) {
  if (!HasDisplay()) {
    PrintLine("Error: cannot open the window: no display");
    return kExitNothingConverted;
  }
  // Only the window keeps one instance; command-line runs never take the lock.
  if (mode == ShellMode::MainWindow && !TakeInstanceLock()) return kExitOk;
  void* module = OpenShellModule();
  auto* entry = module ? reinterpret_cast<ShellEntry>(dlsym(module, kShellEntryName)) : nullptr;
  if (!entry) {
    PrintLine("Error: cannot open the window: the window module is missing");
    return kExitNothingConverted;
  }
  std::vector<const char*> list;
  for (const std::string& file : files) list.push_back(file.c_str());
  list.push_back(nullptr);
  const VelinxShellStart start{static_cast<int>(mode), argument.c_str(), list.data(), -1};
  return entry(&start);
}

int RunGraphical(const std::vector<std::string>& files) { return RunShell(ShellMode::MainWindow, {}, files); }

}  // namespace rv
