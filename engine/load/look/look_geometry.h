#pragma once
// Where the camera's preview lies on the RAW decode. The preview may show a slightly
// different crop of the sensor, carry black bands (a 4:3 thumbnail of a 3:2 picture) or be
// stored squeezed to another aspect; the placement found here maps each preview pixel to
// the decode's pixels it shows.
#include <optional>

#include "engine/load/look/look_picture.h"

namespace rv::look {

// A rectangle of preview pixels: [left, right) x [top, bottom).
struct Box {
  unsigned left = 0, top = 0, right = 0, bottom = 0;
  unsigned Width() const { return right - left; }
  unsigned Height() const { return bottom - top; }
};

// The preview without the dark, even bands along its edges (at most a quarter of each side).
Box PictureArea(const Rgb8Picture& preview);

// Box averages of factor x factor blocks of the decode, each value taken as
// (level / white)^power first: averaging in a display-like encoding is what a camera's
// downscaled rendering does, where averages of linear light would brighten fine texture.
FloatPicture ReduceEncoded(const LinearRows& decode, unsigned factor, float white, float power);

// Box averages of factor x factor blocks of the area, as sRGB values 0..1; clipped[i] is set
// where a block holds a channel at 253 or more.
FloatPicture ReducePreview(const Rgb8Picture& preview, const Box& area, unsigned factor,
                           std::vector<uint8_t>* clipped = nullptr);

// Reduced preview pixel (u, v), centre (u + 0.5, v + 0.5), shows the decode at
// (x0 + sx * (u + 0.5), y0 + sy * (v + 0.5)) in full-resolution decode pixels.
struct Placement {
  double x0 = 0, y0 = 0, sx = 1, sy = 1;
  double match = 0;  // correlation of the two pictures' fine structure there, -1..1
};

// The placement that best lines the reduced preview up with the reduced decode (display-like
// values, made with `factor` from a decode of decodeWidth x decodeHeight): from the two frames covering each
// other, the crop's edges are searched within a few percent. None when too little of the
// preview falls on the decode.
std::optional<Placement> PlacePreview(const FloatPicture& preview, const FloatPicture& decode, unsigned factor,
                                      unsigned decodeWidth, unsigned decodeHeight);

// Bilinear sample of a reduced decode at full-resolution position (x, y); false outside.
bool SampleAt(const FloatPicture& decode, unsigned factor, double x, double y, Rgb& out);

// The same in two steps, for many samples on shared columns and rows: where a full-resolution
// position along one axis falls on the reduced decode's n pixels (the two neighbours, the share
// of the second, and whether it is on the decode at all), then the sample at a column and row.
struct AxisTap {
  unsigned i0 = 0, i1 = 0;
  float f = 0;
  bool inside = false;
};
AxisTap TapAt(double at, unsigned factor, unsigned n);
Rgb SampleTaps(const FloatPicture& decode, const AxisTap& column, const AxisTap& row);

}  // namespace rv::look
