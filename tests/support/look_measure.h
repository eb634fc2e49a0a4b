#pragma once
// How close a RAW rendering comes to the camera's embedded preview, and how much of the
// decode's own detail it keeps: the figures of the camera look, for the table test and the
// measuring tool alike.
#include <string>

#include "engine/image.h"
#include "engine/load/look/look_picture.h"

namespace rv::test {

struct LookDistances {
  double frame = -1;     // mean CIE76 distance, the rendering resized to the preview's size, whole frames
  double placed = -1;    // the same over the preview's picture area, the rendering sampled where it lies
  double frame256 = -1;  // both reduced to 256 pixels on the long side, whole frames
  double placed256 = -1; // placed, the preview reduced to 256 pixels on the long side
  double cropFrame = -1; // whole frames again, the rendering cut first to the crop the preview shows
                         // (from the placement): frame less this is what the two crops' difference costs
  double placedBlurred = -1;  // placed, both after a 3 x 3 box mean at the preview's size: placed less
                              // this is what fine detail (sharpening, resampling, noise) costs, not colour
  double placedOwnColours = -1;  // placed, the rendering's 3 x 3 means replaced by the preview's own: what
                                 // the rendering's fine detail costs when every colour at that scale and
                                 // above is the camera's
};

// A 24-bit FreeImage copy of a picture.
Image ToBitmap(const look::Rgb8Picture& picture);

// The distances of a 24-bit rendering to the preview (as a viewer shows it). Without a
// placement the placed figures stay -1.
LookDistances MeasureLook(FIBITMAP* rendering, const look::Rgb8Picture& preview);

// Correlation of the high-pass lightness (less a 5 x 5 box mean) of two 24-bit renderings of
// the same size, on a centre crop of up to 1024 x 1024 pixels at full size.
double DetailCorrelation(FIBITMAP* a, FIBITMAP* b);

}  // namespace rv::test
