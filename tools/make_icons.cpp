// Draws the program's icon into an icon-theme tree at build time.
//   make_icons <icon name> <folder>
// writes <folder>/hicolor/<n>x<n>/apps/<icon name>.png for every size and
// <folder>/hicolor/scalable/apps/<icon name>.svg.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/glyphs.h"

namespace {

// Each size names a folder and is also the pixel size of the image in it: 48 gives 48x48/apps.
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

std::filesystem::path AppsFolder(const std::filesystem::path& root, const std::string& size) {
  std::filesystem::path folder = root / "hicolor" / size / "apps";
  // Folders that already exist are no error, so the tool can run again over the same tree. A real
  // failure throws and ends up in main's handler.
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_icons <icon name> <folder>\n");
    return 2;
  }
  const std::string name = argv[1];
  const std::filesystem::path root = argv[2];
  try {
    for (int size : kIconSizes) {
      const std::string label = std::to_string(size) + "x" + std::to_string(size);
      const auto png = rv::art::RenderIcon(size);
      // AppsFolder creates the folder before the stream opens the file in it, as a stream makes no
      // folders itself.
      std::ofstream out(AppsFolder(root, label) / (name + ".png"), std::ios::binary);
      out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
      if (!out) throw std::runtime_error("cannot write the " + label + " icon");
    }
    // The SVG has no pixel size, so it is written once, after the loop.
    rv::art::WriteIconSvg(AppsFolder(root, "scalable") / (name + ".svg"));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_icons: %s\n", e.what());
    return 1;
  }
  return 0;
}
