// Tone mapping of a RAW image decoded to 48 bits.
#include <array>
#include <utility>

#include "engine/load/look/camera_look.h"
#include "engine/steps/steps.h"
#include "formats/keywords.h"

namespace rv {
namespace {

// A reduction to 24 bits with its two parameters.
struct ToneOperator {
  FIBITMAP* (*apply)(FIBITMAP*, double, double);
  double first;
  double second;
};

FIBITMAP* Linear(FIBITMAP* dib, double, double) { return FreeImage_ConvertTo24Bits(dib); }

// RawToneMapping code (keyword family 3) to its operator; code 0 "NONE" has none.
constexpr std::array<ToneOperator, 4> kToneOperators = {{
    {Linear, 0.0, 0.0},                   // 1 "LINEAR"
    {FreeImage_TmoDrago03, 2.2, 0.0},     // 2 "AL": gamma 2.2, exposure 0
    {FreeImage_TmoReinhard05, 0.0, 0.0},  // 3 "DRR": intensity 0, contrast 0
    {FreeImage_TmoFattal02, 0.5, 0.85},   // 4 "GD": saturation 0.5, attenuation 0.85
}};


}  // namespace

Image ToneMapStep(Image image, const Settings& s) {
  if (!image) return image;
  if (s.RawLoadAs != kRawLoadAs48HS && s.RawLoadAs != kRawLoadAs48) return image;
  // The camera look is a display rendering already: tone mapping is for linear data.
  if (HasCameraLook(image.get())) return image;
  const int32_t code = s.RawToneMapping;
  if (code < 1 || code > static_cast<int32_t>(kToneOperators.size())) return image;
  const ToneOperator& op = kToneOperators[static_cast<std::size_t>(code - 1)];
  return Convert(std::move(image), [&op](FIBITMAP* dib) { return op.apply(dib, op.first, op.second); });
}

}  // namespace rv
