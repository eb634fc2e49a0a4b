/*
 * Turns path text into a list of moves, lines and closes with absolute coordinates. Reader steps
 * through the characters and reads numbers, while ParseSvgPath keeps the current point and the
 * subpath's start, from which relative lines and closes are worked out.
 */
#include "engine/draw/svg_path.h"

#include <cctype>
#include <optional>

namespace rv::draw {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  void SkipSeparators() {
    while (pos_ < text_.size() && (std::isspace(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == ','))
      ++pos_;
  }
  bool AtEnd() {
    SkipSeparators();
    return pos_ >= text_.size();
  }
  // Does not check the position: call it only after AtEnd has returned false.
  char Peek() const { return text_[pos_]; }
  void Advance() { ++pos_; }

  // True when a number starts here (after separators).
  bool NumberAhead() {
    SkipSeparators();
    if (pos_ >= text_.size()) return false;
    const char c = text_[pos_];
    // A sign or point alone is enough here, so Number can still fail afterwards; "M 1 2 -" keeps
    // its move and then ends the path.
    return c == '-' || c == '+' || c == '.' || std::isdigit(static_cast<unsigned char>(c));
  }

  std::optional<double> Number() {
    SkipSeparators();
    bool negative = false;
    while (pos_ < text_.size() && (text_[pos_] == '-' || text_[pos_] == '+')) {
      if (text_[pos_] == '-') negative = !negative;
      ++pos_;
    }
    double value = 0;
    bool digits = false;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      value = value * 10 + (text_[pos_] - '0');
      digits = true;
      ++pos_;
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      // Each digit weighs a tenth of the one before: "2.25" is 2 + 0.2 + 0.05. Digits on one side
      // suffice, so ".5" and "5." are read but "." is not.
      double scale = 0.1;
      while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
        value += (text_[pos_] - '0') * scale;
        scale /= 10;
        digits = true;
        ++pos_;
      }
    }
    if (!digits) return std::nullopt;
    return negative ? -value : value;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

std::vector<PathOp> ParseSvgPath(std::string_view text) {
  std::vector<PathOp> ops;
  Reader in(text);
  double cx = 0, cy = 0;          // current point
  double sx = 0, sy = 0;          // start of the current subpath
  while (!in.AtEnd()) {
    const char command = in.Peek();
    in.Advance();
    if (command == 'Z' || command == 'z') {
      ops.push_back({PathOp::Close});
      // A relative line after a close counts from the subpath's start: "M 10 10 l 5 0 0 5 Z l 1 1"
      // ends at (11, 11).
      cx = sx;
      cy = sy;
      continue;
    }
    if (command != 'M' && command != 'l') return ops;  // unknown command: the path ends
    bool first = true;
    do {
      const auto a = in.Number();
      const auto b = a ? in.Number() : std::nullopt;
      if (!a || !b) return ops;  // malformed or missing number: the path ends
      if (command == 'M' && first) {
        cx = sx = *a;
        cy = sy = *b;
        ops.push_back({PathOp::MoveTo, cx, cy});
      } else if (command == 'M') {  // SVG: further pairs after a move are absolute lines
        cx = *a;
        cy = *b;
        ops.push_back({PathOp::LineTo, cx, cy});
      } else {
        cx += *a;
        cy += *b;
        ops.push_back({PathOp::LineTo, cx, cy});
      }
      first = false;
    } while (in.NumberAhead());
  }
  return ops;
}

}  // namespace rv::draw
