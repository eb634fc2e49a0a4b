/*
 * Folds, compares and cuts text byte by byte using the char helpers of the header, so folding
 * never changes a length; the trimmed view points into the caller's storage and must not outlive
 * it.
 */
#include "text/strings.h"

namespace rv {

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

std::string_view TrimBlanksView(std::string_view text) {
  const std::size_t b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return text.substr(b, text.find_last_not_of(' ') - b + 1);
}

// A dot before the last slash belongs to a folder: "a.b/c" gives "", while "x/IMG.CR2" gives
// "cr2".
std::string LowerExtension(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot < start) return {};
  return AsciiLower(path.substr(dot + 1));
}

}  // namespace rv
