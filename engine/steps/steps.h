#pragma once
// The pixel steps of the pipeline, in pipeline order. Each takes the working
// image and returns the image to continue with; each does nothing unless its
// setting enables it, and a missing image passes through.
#include "engine/image.h"
#include "naming/placeholder_values.h"
#include "settings/settings.h"

namespace rv {

Image RotateStep(Image image, const Settings& s);
Image ResizeStep(Image image, int w, int h, const Settings& s);
Image ToneMapStep(Image image, const Settings& s);
Image FlipStep(Image image, const Settings& s);
Image AdjustColorsStep(Image image, const Settings& s);
Image GreyscaleStep(Image image, const Settings& s);
Image ThresholdStep(Image image, const Settings& s);
Image DitherStep(Image image, const Settings& s);
// The frame and the watermarks are drawn by the drawing module, loaded the first time one
// of them is needed; without the module they give the missing image.
Image FrameStep(Image image, int w, int h, const Settings& s);
// Text or image watermark; the text expands its placeholders from the file's values.
Image WatermarkStep(Image image, int w, int h, const Settings& s, const PlaceholderValues& names);

// The text watermark's font, loaded by the starter of a run before the worker
// starts. Load returns false when the font (or the drawing module) cannot be loaded.
bool LoadWatermarkFont(const Settings& s);
void FreeWatermarkFont();
bool WatermarkFontLoaded();
// True when some loader of the drawing module reads the watermark picture file.
bool WatermarkPictureReadable(const std::string& path);

// Resize helpers.
int32_t TargetSize(int32_t value, int unit, int32_t size);
FREE_IMAGE_FILTER ResizeFilter(const Settings& s);

}  // namespace rv
