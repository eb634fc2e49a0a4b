// The pages Transform, Adjustment, Frame and Watermark.
#include "shell/preferences/core/page_rows.h"
#include "shell/preferences/core/preferences_rules.h"

namespace rv {

using namespace rows;

PageDef TransformPage() {
  return {"Transform",
          {"", 375,
           {Check("Image Rotation", "DoImageRotation"),
            List("Rotation Type", "ImageRotationType", {"Simple Rotation", "Advanced Rotation"}),
            Slider("Rotation Angle", "ImageRotation", 0, 360),
            Swatch("Background Color", "ImageRotationBackColor"),
            Check("Image Resize", "DoImageResize"),
            Number("Image Width", "ImageWidth", {"Pixels", "Percent"}, "ImageWidthUnit"),
            Number("Image Height", "ImageHeight", {"Pixels", "Percent"}, "ImageHeightUnit"),
            Check("Keep Aspect Ratio", "KeepAspectRatio"),
            List("Resize Type", "ImageResizeType", {"All Images", "Large Images"}),
            List("Resize Algorithm", "ImageResizeAlgorithm",
                 {"Box", "Bilinear", "Bspline", "Bicubic", "Catmullrom", "Lanczos"}),
            Check("Image Flip Horizontal", "DoImageFlipHorizontal"),
            Check("Image Flip Vertical", "DoImageFlipVertical")}},
          {}};
}

PageDef AdjustmentPage() {
  return {"Adjustment",
          {"", 285,
           {Slider("Image Brightness", "ImageBrightness", -100, 100, 100),
            Slider("Image Contrast", "ImageContrast", -100, 100, 100),
            Of(RowKind::Gamma, "Image Gamma", "ImageGamma"),
            Check("Image Invert", "ImageInvert"),
            Check("Image Greyscale", "DoImageGreyscale"),
            Check("Image Threshold", "DoImageThreshold"),
            Slider("Threshold Level", "ImageThreshold", 0, 255),
            Check("Image Dither", "DoImageDither"),
            List("Dither Algorithm", "ImageDitherAlgorithm",
                 {"FS", "Bayer4", "Bayer8", "Bayer16", "Cluster6", "Cluster8", "Cluster16"})}},
          {}};
}

PageDef FramePage() {
  return {"Frame",
          {"", 0, {List("Frame Type", "DoFrame", {"None", "Frame Solid"})}},
          {{kFrameSolidPanel, 310,
            {Pixels("Left", "SolidLeft"), Pixels("Right", "SolidRight"), Pixels("Top", "SolidTop"),
             Pixels("Bottom", "SolidBottom"), Swatch("Left Color", "SolidLeftColor"),
             Swatch("Right Color", "SolidRightColor"), Swatch("Top Color", "SolidTopColor"),
             Swatch("Bottom Color", "SolidBottomColor"), Slider("Opacity", "SolidOpacity", 1, 255)}}}};
}

PageDef WatermarkPage() {
  const std::vector<std::string> boundary{"Bound Image", "Bound Frame"};
  return {"Watermark",
          {"", 0, {List("Watermark Type", "DoWatermark", {"None", "Watermark Text", "Watermark Image"})}},
          {{kTextWatermarkPanel, 610,
            {Of(RowKind::Text, "Text", "WatermarkText"),
             Of(RowKind::FontList, "Font", "Font", "Fonts"),
             Number("Font Size", "FontSize", {"Points"}),
             Pixels("Font Leading", "FontLeading"),
             Of(RowKind::ColorList, "Font Color", "FontColor", "FontColors"),
             List("Font Style", "FontStyle", {"Regular", "Bold", "Italic", "Bold Italic"}),
             List("Font Effect", "FontEffect", {"None", "Underline", "Strikeout"}),
             Check("Antialiasing", "TextAntialiasing"),
             List("Text Alignment", "TextAlignment", {"Align Left", "Align Center", "Align Right"}),
             Pixels("Text Padding", "TextPadding"),
             Slider("Text Opacity", "TextOpacity", 1, 255),
             Of(RowKind::ColorList, "Background Color", "BackColor", "BackColors"),
             Slider("Background Opacity", "BackOpacity", 1, 255),
             List("Boundary", "TextBoundary", boundary),
             List("Position", "TextPosition", kPositions),
             Pixels("X-Offset", "TextXOffset"),
             Pixels("Y-Offset", "TextYOffset"),
             Slider("Rotation Angle", "TextRotation", 0, 360),
             List("Size", "TextSize", {"Fixed"}),
             Slider("Scale", "TextScale", 1, 200)}},
           {kImageWatermarkPanel, 310,
            {Of(RowKind::File, "Image", "WatermarkImage"),
             Check("Image Greyscale", "ImageGreyscale"),
             Slider("Opacity", "ImageOpacity", 1, 255),
             List("Boundary", "ImageBoundary", boundary),
             List("Position", "ImagePosition", kPositions),
             Pixels("X-Offset", "ImageXOffset"),
             Pixels("Y-Offset", "ImageYOffset"),
             Slider("Rotation Angle", "WatermarkImageRotation", 0, 360),
             List("Size", "ImageSize", {"Fixed"}),
             Slider("Scale", "ImageScale", 1, 200)}}}};
}

}  // namespace rv
