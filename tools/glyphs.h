#pragma once
// The product's pictures, one drawing per picture name of the menu table.
#include <span>
#include <string>
#include <string_view>

#include "tools/canvas.h"

namespace rv::art {

struct Glyph {
  std::string_view name;   // the key of the picture tables
  void (*draw)(Pen&);      // draws on a 16 x 16 unit square
};

std::span<const Glyph> Glyphs();

// The entry stem of a picture name in the theme archive: the name in lower case
// ("InFiles" -> "infiles").
std::string EntryStem(std::string_view name);

// A glyph rendered as a size x size PNG in a look.
std::vector<unsigned char> RenderGlyph(const Glyph& glyph, int size, Look look);

// The program's icon as a size x size PNG, and as a 256-unit SVG file.
std::vector<unsigned char> RenderIcon(int size);
void WriteIconSvg(const std::string& path);

// The about-dialog banner, 360 x 40, no alpha.
std::vector<unsigned char> RenderBanner();

}  // namespace rv::art
