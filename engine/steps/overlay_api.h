#pragma once
// The drawing module's entry table. The core loads libvelinx-draw.so the first time a
// frame or watermark is drawn, so a run that draws neither never loads Cairo or Pango.
#include <cstddef>

#include "engine/image.h"
#include "naming/placeholder_values.h"
#include "settings/settings.h"

namespace rv {

inline constexpr const char* kOverlayModuleName = "libvelinx-draw.so";
inline constexpr const char* kOverlayEntryName = "velinx_overlay_api";
// Raised whenever the table or a type passed through it changes.
inline constexpr int kOverlayApiVersion = 3;

struct OverlayApi {
  int version = 0;
  // Both sides must agree on the records passed by reference: a module from another
  // build with the same version would otherwise read them wrongly.
  std::size_t settingsSize = 0;
  std::size_t namesSize = 0;
  Image (*frame)(Image image, int w, int h, const Settings& s) = nullptr;
  Image (*watermark)(Image image, int w, int h, const Settings& s, const PlaceholderValues& names) = nullptr;
  bool (*loadFont)(const Settings& s) = nullptr;
  void (*freeFont)() = nullptr;
  bool (*fontLoaded)() = nullptr;
  bool (*readsPicture)(const char* path) = nullptr;
};

using OverlayEntry = const OverlayApi* (*)();

}  // namespace rv

extern "C" const rv::OverlayApi* velinx_overlay_api();
