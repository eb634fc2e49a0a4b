// The pages Transform, Adjustment, Frame and Watermark.
#include "shell/preferences/core/page_rows.h"
#include "shell/preferences/core/preferences_rules.h"

namespace rv {

using namespace rows;

namespace {

// The settings fields of a watermark's placement.
struct PlacementFields {
  // WatermarkPage fills these members by position, and they all have the same type. A member that
  // is added or moved must be matched in both of its lists, since the compiler cannot notice two
  // swapped names.
  const char* boundary;
  const char* position;
  const char* xOffset;
  const char* yOffset;
  const char* rotation;
  const char* size;
  const char* scale;
};

// rows, then where the watermark goes and how large it is: the same rows for text and
// picture, each bound to its own kind's fields.
std::vector<RowDef> WithPlacement(std::vector<RowDef> rows, const PlacementFields& f) {
  // Built anew for each call because the field names differ, while labels, ranges and order stay
  // the same for both kinds of watermark.
  const std::vector<RowDef> placement{List("Boundary", f.boundary, {"Bound Image", "Bound Frame"}),
                                      List("Position", f.position, kPositions),
                                      Pixels("X-Offset", f.xOffset),
                                      Pixels("Y-Offset", f.yOffset),
                                      Slider("Rotation Angle", f.rotation, 0, 360),
                                      List("Size", f.size, {"Fixed"}),
                                      Slider("Scale", f.scale, 1, 200)};
  // rows is the caller's list taken by value, so the placement can be appended to it directly. The
  // text panel gets 13 + 7 = 20 rows, which at the full pitch end at 10 + 19 * 30 + 25 = 605
  // pixels; in a lower panel RowPitchFor moves them closer together.
  rows.insert(rows.end(), placement.begin(), placement.end());
  return rows;
}

}  // namespace

// The check boxes for rotation and resize govern the rows below them through DependentRules, which
// finds them by field name, not by position. Rows may therefore change places here, but a renamed
// field must be renamed in the rules too. The two flip boxes govern nothing.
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

// Brightness, contrast, gamma and invert are the four values that NeedsColorCorrection reads;
// greyscale, threshold and dither do not count there. The brightness and contrast sliders run from
// -100 to 100 with 0 as the neutral value, and their offset of 100 moves the low end to 0. The
// threshold level and the dither algorithm are enabled by rules on the check boxes above them.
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

// The list in the main panel decides whether the sub-panel shows: the DoFrame rule names the same
// kFrameSolidPanel constant, so panel and rule cannot drift apart. The index of Frame Solid in the
// list has to equal kFrameSolid, the value that the rule tests.
PageDef FramePage() {
  return {"Frame",
          {"", 0, {List("Frame Type", "DoFrame", {"None", "Frame Solid"})}},
          {{kFrameSolidPanel, 310,
            {Pixels("Left", "SolidLeft"), Pixels("Right", "SolidRight"), Pixels("Top", "SolidTop"),
             Pixels("Bottom", "SolidBottom"), Swatch("Left Color", "SolidLeftColor"),
             Swatch("Right Color", "SolidRightColor"), Swatch("Top Color", "SolidTopColor"),
             Swatch("Bottom Color", "SolidBottomColor"), Slider("Opacity", "SolidOpacity", 1, 255)}}}};
}

// Both sub-panels hang on the one DoWatermark list, each through a rule of its own, so the order
// of the list entries must agree with kWatermarkText and kWatermarkImage. The picture's angle is
// bound to WatermarkImageRotation because ImageRotation is already the field of the Transform
// page. In the same way ImageGreyscale here is a different field from DoImageGreyscale on the
// Adjustment page, although the two rows share a label.
PageDef WatermarkPage() {
  return {"Watermark",
          {"", 0, {List("Watermark Type", "DoWatermark", {"None", "Watermark Text", "Watermark Image"})}},
          {{kTextWatermarkPanel, 610,
            WithPlacement(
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
                 Slider("Background Opacity", "BackOpacity", 1, 255)},
                {"TextBoundary", "TextPosition", "TextXOffset", "TextYOffset", "TextRotation", "TextSize",
                 "TextScale"})},
           {kImageWatermarkPanel, 310,
            WithPlacement({Of(RowKind::File, "Image", "WatermarkImage"),
                           Check("Image Greyscale", "ImageGreyscale"),
                           Slider("Opacity", "ImageOpacity", 1, 255)},
                          {"ImageBoundary", "ImagePosition", "ImageXOffset", "ImageYOffset",
                           "WatermarkImageRotation", "ImageSize", "ImageScale"})}}};
}

}  // namespace rv
