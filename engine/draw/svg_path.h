#pragma once
// Path text in SVG syntax, the subset the frame uses: "M x y" (move to), "l dx dy"
// (relative line; further pairs repeat it), "Z" or "z" (close). Numbers are decimal with an
// optional fraction and any run of signs, each minus negating ("--5" is 5: the frame writes
// "-" before a length, so a negative length reads as its opposite). Anything else, an
// unknown command or a malformed or missing number, ends the path; what came before stays.
#include <string_view>
#include <vector>

namespace rv::draw {

struct PathOp {
  enum Kind { MoveTo, LineTo, Close };
  Kind kind;
  double x = 0;  // absolute coordinates; unused for Close
  double y = 0;
  bool operator==(const PathOp&) const = default;
};

std::vector<PathOp> ParseSvgPath(std::string_view text);

}  // namespace rv::draw
