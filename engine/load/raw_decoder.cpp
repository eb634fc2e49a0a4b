#include "engine/load/raw_decoder.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>

#include "engine/freeimage_library.h"

namespace rv {
namespace {

using VersionFn = const char* (*)();
using ListFn = const char** (*)();

// A lookup through FreeImage's own library finds the decoder among its dependencies (or
// inside it, in a build that carries LibRaw within), whatever else the process has loaded.
template <typename Fn>
Fn Lookup(const char* name) {
  void* symbol = dlsym(FreeImageLibrary(), name);
  if (!symbol) symbol = dlsym(RTLD_DEFAULT, name);
  return reinterpret_cast<Fn>(symbol);
}

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && (std::isspace(static_cast<unsigned char>(text.back())) || text.back() == '\0'))
    text.remove_suffix(1);
  return text;
}

}  // namespace

std::string RawDecoderName() {
  const auto version = Lookup<VersionFn>("libraw_version");
  std::string text = version && version() ? version() : "";
  if (const auto dash = text.find('-'); dash != std::string::npos) text.erase(dash);  // "0.20.2-Release"
  return text.empty() ? "LibRaw" : "LibRaw " + text;
}

std::vector<std::string> RawDecoderCameras() {
  std::vector<std::string> cameras;
  const auto list = Lookup<ListFn>("libraw_cameraList");
  if (const char** names = list ? list() : nullptr)
    for (; *names; ++names) cameras.emplace_back(*names);
  return cameras;
}

bool CameraListHolds(const std::vector<std::string>& cameras, std::string_view make, std::string_view model) {
  make = Trim(make), model = Trim(model);
  if (make.empty() || model.empty()) return false;
  // The maker's first word ("NIKON CORPORATION", "OLYMPUS IMAGING CORP."), the model without it.
  std::string maker = Lower(make.substr(0, make.find(' ')));
  std::string name = Lower(model);
  if (name.starts_with(maker + " ")) name.erase(0, maker.size() + 1);
  const std::string wanted = maker + " " + name;
  for (const std::string& camera : cameras) {
    const std::string listed = Lower(camera);
    // The list may add a second name: "Sony ILCE-7M4 (A7 IV)", "Canon EOS M50 / Kiss M".
    if (listed == wanted || (listed.starts_with(wanted) && (listed.compare(wanted.size(), 2, " (") == 0 ||
                                                             listed.compare(wanted.size(), 3, " / ") == 0)))
      return true;
  }
  return false;
}

bool RawDecoderKnowsCamera(std::string_view make, std::string_view model) {
  static const std::vector<std::string> cameras = RawDecoderCameras();
  return CameraListHolds(cameras, make, model);
}

}  // namespace rv
