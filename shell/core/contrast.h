#pragma once
// Legibility on any desktop theme: contrast of colours as WCAG measures it, a link colour
// that can be read on the theme's background, and a light rim that keeps a picture drawn
// with dark outlines visible on a dark bar. Without the toolkit.
#include <cstdint>
#include <vector>

namespace rv::shell {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// Relative luminance, 0 (black) to 1 (white).
double RelativeLuminance(Rgb c);
// (lighter + 0.05) / (darker + 0.05): 1 to 21; text wants at least 4.5.
double ContrastRatio(Rgb a, Rgb b);
// A background on which dark outlines vanish.
bool IsDarkBackground(Rgb background);

inline constexpr double kTextContrast = 4.5;
inline constexpr double kGraphicContrast = 3.0;

// Pure blue where it reads on background at kTextContrast, else blue lightened towards
// white (on a dark background) or darkened (on a mid one) just enough.
Rgb ReadableLinkColour(Rgb background);

// RGBA pixels, row by row. Every pixel that is (nearly) transparent and touches an opaque
// pixel whose colour does not stand out from background gets the rim colour, so the
// picture's shape shows on that background; pictures already legible stay as they are.
inline constexpr Rgb kDarkThemeRim{224, 224, 224};
void AddRim(std::vector<uint8_t>& rgba, int width, int height, Rgb background, Rgb rim);

}  // namespace rv::shell
