// Draws the built-in pictures and the default theme at build time.
//   make_pictures <pictures.cpp> <handdrawn.zip> [<folder for PNG copies>]
// The first output embeds the clean pictures as byte arrays for the shell; the second is
// the hand-drawn theme archive.
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/glyphs.h"
#include "tools/zip_writer.h"

namespace {

using rv::art::Glyph;
using rv::art::Look;
using Bytes = std::vector<unsigned char>;

// Every glyph is rendered at each of these sizes in both looks. With 22 glyphs that makes 110
// clean pictures, plus the banner.
constexpr int kSizes[] = {16, 24, 32, 48, 64};

// The big pictures of ButtonImages; each is the glyph of its name at its size, stored as
// "button_<stem>.png".
struct Button {
  std::string_view name;
  int size;
};
// Names must match a glyph exactly. ThemeConfig lists each button in any case, while WriteTheme
// stores a picture only when it finds a glyph of that name.
constexpr Button kButtons[] = {{"Convert", 64}, {"InFiles", 48}, {"InFolder", 48}};

// Used for both the config and the archive, so the two agree: "InFiles" gives
// "button_infiles.png".
std::string ButtonEntry(std::string_view name) { return "button_" + rv::art::EntryStem(name) + ".png"; }

struct Picture {
  std::string name;
  int size;
  Bytes png;
};

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

// Writes the byte arrays first and then a table that refers to them. Arrays are numbered by
// position, because a glyph's name occurs once per size and would clash. Pictures must not be
// empty, since an array can't be.
void WriteSource(const std::string& path, const std::vector<Picture>& pictures) {
  std::ofstream out(path);
  out << "// Made by tools/make_pictures at build time.\n#include \"shell/core/pictures.h\"\n\nnamespace rv {\nnamespace {\n";
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    out << "const unsigned char kPng" << i << "[] = {";
    for (std::size_t b = 0; b < pictures[i].png.size(); ++b) {
      // The cast prints each byte as a number rather than a character. A line break comes before
      // every 24th byte, starting with the first.
      out << (b % 24 ? "" : "\n") << static_cast<int>(pictures[i].png[b]) << ',';
    }
    out << "};\n";
  }
  out << "const BuiltInPictureData kTable[] = {\n";
  for (std::size_t i = 0; i < pictures.size(); ++i)
    out << "    {\"" << pictures[i].name << "\", " << pictures[i].size << ", kPng" << i << ", sizeof kPng" << i << "},\n";
  out << "};\n}  // namespace\n\nstd::span<const BuiltInPictureData> BuiltInPictureTable() { return kTable; }\n\n}  // namespace rv\n";
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ThemeConfig() {
  std::string cfg = "[Theme]\r\nName=Hand-drawn\r\n\r\n[Buttons]\r\n";
  // A button names its full entry, "Convert=button_convert.png", but an icon only its stem,
  // "Convert=convert", because its entries add the size, as in convert_16.png.
  for (const Button& b : kButtons) cfg += std::string(b.name) + "=" + ButtonEntry(b.name) + "\r\n";
  cfg += "\r\n[Icons]\r\n";
  for (const Glyph& g : rv::art::Glyphs()) cfg += std::string(g.name) + "=" + rv::art::EntryStem(g.name) + "\r\n";
  return cfg;
}

void WriteTheme(const std::string& path, const std::string& copies) {
  rv::art::ZipWriter zip(path);
  zip.Add("theme.cfg", ThemeConfig());
  for (const Button& b : kButtons)
    for (const Glyph& g : rv::art::Glyphs())
      if (g.name == b.name) zip.Add(ButtonEntry(b.name), RenderGlyph(g, b.size, Look::Sketch));
  for (const Glyph& g : rv::art::Glyphs())
    for (int size : kSizes) {
      const std::string entry = rv::art::EntryStem(g.name) + "_" + std::to_string(size) + ".png";
      const Bytes png = RenderGlyph(g, size, Look::Sketch);
      zip.Add(entry, png);
      // The prefix keeps these copies apart from the clean ones that main writes to the same
      // folder.
      if (!copies.empty()) WriteFile(copies + "/handdrawn_" + entry, png);
    }
  // Closed explicitly so that a failure to complete the archive throws and reaches main.
  zip.Close();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_pictures <pictures.cpp> <theme.zip> [<png folder>]\n");
    return 2;
  }
  const std::string copies = argc > 3 ? argv[3] : "";
  try {
    std::vector<Picture> pictures;
    // 360 is the banner's width; it is drawn at this one size only.
    pictures.push_back({"Banner", 360, rv::art::RenderBanner()});
    for (const Glyph& g : rv::art::Glyphs())
      for (int size : kSizes) pictures.push_back({std::string(g.name), size, RenderGlyph(g, size, Look::Clean)});
    // The folder must exist already, since WriteFile only opens the file.
    if (!copies.empty())
      for (const Picture& p : pictures) WriteFile(copies + "/" + p.name + "_" + std::to_string(p.size) + ".png", p.png);
    WriteSource(argv[1], pictures);
    WriteTheme(argv[2], copies);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_pictures: %s\n", e.what());
    return 1;
  }
  return 0;
}
