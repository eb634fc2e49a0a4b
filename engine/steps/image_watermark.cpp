// Rendering the image watermark.
#include "engine/draw/layer.h"
#include "engine/draw/picture.h"
#include "engine/steps/watermark.h"

namespace rv {

Image RenderImageWatermark(const Settings& s) {
  const Image picture = draw::LoadPicture(s.WatermarkImage);  // P
  if (!picture) return Image();

  // A picture with an alpha channel (32-bit, or 16-bit-per-channel RGBA) starts from a
  // transparent layer, any other from opaque black.
  const FREE_IMAGE_TYPE type = FreeImage_GetImageType(picture.get());
  const bool alpha = (type == FIT_BITMAP && picture.Bpp() == 32) || type == FIT_RGBA16 || type == FIT_RGBAF;

  // The greyscale filter works on P's straight colours as they enter the drawing module.
  const draw::Layer source = draw::LayerFromFreeImage(picture.get(), s.ImageGreyscale != 0);
  if (!source) return Image();
  draw::Layer layer = alpha ? draw::Layer::Transparent(source.Width(), source.Height())
                            : draw::Layer::Filled(source.Width(), source.Height(), {0, 0, 0, 255});  // R
  if (!layer) return Image();
  {
    draw::Canvas raster(layer, draw::Canvas::Mode::Raster);
    if (raster) {
      raster.SetSourceMode();
      raster.DrawLayer(source, s.ImageOpacity);
    }
  }
  return Image(draw::LayerToFreeImage(layer));
}

bool overlay::ReadsWatermarkPicture(const char* path) { return static_cast<bool>(draw::LoadPicture(path)); }

}  // namespace rv
