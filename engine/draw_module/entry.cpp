// The drawing module's only export: the table of its frame and watermark steps.
#include "engine/steps/frame.h"
#include "engine/steps/overlay_api.h"
#include "engine/steps/watermark.h"

namespace {

const rv::OverlayApi kOverlayApi{
    .version = rv::kOverlayApiVersion,
    .settingsSize = sizeof(rv::Settings),
    .namesSize = sizeof(rv::PlaceholderValues),
    .frame = &rv::overlay::FrameStep,
    .watermark = &rv::overlay::WatermarkStep,
    .loadFont = &rv::overlay::LoadWatermarkFont,
    .freeFont = &rv::overlay::FreeWatermarkFont,
    .fontLoaded = &rv::overlay::WatermarkFontLoaded,
    .readsPicture = &rv::overlay::ReadsWatermarkPicture,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const rv::OverlayApi* velinx_overlay_api() { return &kOverlayApi; }
