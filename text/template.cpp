// Message templates with the placeholders %s1% .. %s4%.
#include "text/template.h"

namespace rv {
namespace {

// True when text[pos..] starts with "%sD%" (the 's' in either case).
bool PlaceholderAt(const std::string& text, std::size_t pos, char digit) {
  return pos + 4 <= text.size() && text[pos] == '%' &&
         (text[pos + 1] == 's' || text[pos + 1] == 'S') &&
         text[pos + 2] == digit && text[pos + 3] == '%';
}

// Replaces every occurrence, left to right; inserted text is not rescanned.
std::string ReplaceAll(const std::string& text, char digit,
                       std::string_view value) {
  std::string out;
  out.reserve(text.size() + value.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (PlaceholderAt(text, pos, digit)) {
      out.append(value);
      pos += 4;
    } else {
      out.push_back(text[pos]);
      ++pos;
    }
  }
  return out;
}

}  // namespace

std::string FillTemplate(std::string_view tmpl, std::string_view v1,
                         std::string_view v2, std::string_view v3,
                         std::string_view v4) {
  std::string text(tmpl);
  if (text.empty()) return text;
  const std::string_view values[4] = {v1, v2, v3, v4};
  for (int k = 0; k < 4; ++k) {
    if (values[k].empty()) continue;
    text = ReplaceAll(text, static_cast<char>('1' + k), values[k]);
  }
  return text;
}

}  // namespace rv
