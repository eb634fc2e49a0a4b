// The frame and watermark steps of the core: they hand the work to the drawing module,
// loaded the first time something is drawn, so Cairo and Pango stay out of every other run.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "engine/module_paths.h"
#include "engine/steps/overlay_api.h"
#include "engine/steps/steps.h"
#include "formats/keywords.h"

namespace rv {
namespace {

std::once_flag gOverlayOnce;
std::atomic<const OverlayApi*> gOverlay{nullptr};

// The module of this very build, or nullptr with the reason in `error`.
const OverlayApi* OpenAt(const std::string& path, std::string& error) {
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    const char* why = dlerror();
    error = why ? why : path + ": cannot be opened";
    return nullptr;
  }
  const auto entry = reinterpret_cast<OverlayEntry>(dlsym(module, kOverlayEntryName));
  const OverlayApi* api = entry ? entry() : nullptr;
  if (api && api->version == kOverlayApiVersion && api->settingsSize == sizeof(Settings) &&
      api->namesSize == sizeof(PlaceholderValues))
    return api;
  error = path + (api ? ": made for another version of the program" : ": no " + std::string(kOverlayEntryName));
  dlclose(module);
  return nullptr;
}

void OpenOverlay() {
  std::string reported;
  bool keep = false;
  for (const std::string& path : ModuleSearchPaths(kOverlayModuleName)) {
    std::string error;
    if (const OverlayApi* api = OpenAt(path, error)) {
      gOverlay.store(api, std::memory_order_release);
      return;
    }
    // A module that is there but does not load says more than the places where it is not;
    // with none there, the installed place is named.
    if (!keep) reported = error;
    keep = keep || access(path.c_str(), F_OK) == 0;
  }
  std::fprintf(stderr, "velinxcmd: cannot load the drawing module: %s\n", reported.c_str());
}

const OverlayApi* Overlay() {
  std::call_once(gOverlayOnce, OpenOverlay);
  return gOverlay.load(std::memory_order_acquire);
}

// The module only when something has already loaded it.
const OverlayApi* LoadedOverlay() { return gOverlay.load(std::memory_order_acquire); }

}  // namespace

Image FrameStep(Image image, int w, int h, const Settings& s) {
  if (s.DoFrame == kFrameNone || !image) return image;
  const OverlayApi* api = Overlay();
  return api ? api->frame(std::move(image), w, h, s) : Image();
}

Image WatermarkStep(Image image, int w, int h, const Settings& s, const PlaceholderValues& names) {
  if (s.DoWatermark == kWatermarkNone || !image) return image;
  const OverlayApi* api = Overlay();
  return api ? api->watermark(std::move(image), w, h, s, names) : Image();
}

bool LoadWatermarkFont(const Settings& s) {
  const OverlayApi* api = Overlay();
  return api && api->loadFont(s);
}

void FreeWatermarkFont() {
  if (const OverlayApi* api = LoadedOverlay()) api->freeFont();
}

bool WatermarkFontLoaded() {
  const OverlayApi* api = LoadedOverlay();
  return api && api->fontLoaded();
}

bool WatermarkPictureReadable(const std::string& path) {
  const OverlayApi* api = Overlay();
  return api && api->readsPicture(path.c_str());
}

}  // namespace rv
