#pragma once
// The pictures of the main window, kept by image number as PNG bytes so that this layer
// stays free of the toolkit: the window decodes them (wxImage from a memory stream).
//
// Numbers are those of ButtonImages(), MenuIcons() and ToolBarIcons() (formats/product.h)
// plus kBannerImage. LoadDefaultImages() fills every one of them with a built-in picture;
// LoadTheme() (shell/core/theme.h) replaces some in place. Controls that show a number show
// the new picture once they are rebuilt.
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace rv {

using PngBytes = std::vector<unsigned char>;

// The banner of the about dialog: 360 x 40, 24-bit (no alpha).
inline constexpr int kBannerImage = 0;
inline constexpr int kBannerWidth = 360;
inline constexpr int kBannerHeight = 40;

// Sizes of the built-in pictures: menu and toolbar icons, the two input buttons, Convert.
inline constexpr int kMenuIconSize = 16;
inline constexpr int kInputButtonSize = 48;
inline constexpr int kConvertButtonSize = 64;

// Icon pixels for a UiSize code: 0..4 give 16, 24, 32, 48, 64; any other code 16.
int IconSize(int uiSize);

// Puts the built-in pictures into image 0 and every number of the three picture tables:
// Convert 64 x 64, InFiles and InFolder 48 x 48 for the buttons, 16 x 16 for every icon
// (the toolbar gets the menu's pictures, name by name).
void LoadDefaultImages();

// The PNG bytes an image number holds now; empty for a number no table assigns or before
// LoadDefaultImages().
const PngBytes& PicturePng(int number);

// The picture of a number as a pixelSize x pixelSize square, for image lists such as the
// toolbar's at IconSize(UiSize). A built-in picture is drawn natively at that size when the
// build made one, a theme picture of another size is rescaled. Empty when the number is
// empty.
PngBytes PicturePng(int number, int pixelSize);

// True while the number holds a built-in picture (no theme has replaced it).
bool IsBuiltInPicture(int number);

// Replaces the picture of a number when png decodes; false (and no change) otherwise.
bool SetPicturePng(int number, PngBytes png);

// The built-in picture of a table name ("Convert", "Help", ...) at a square size (the build
// draws 16, 24, 32, 48 and 64), or the banner as ("Banner", kBannerWidth); empty when the
// build made none of that name and size.
PngBytes BuiltInPicture(std::string_view name, int pixelSize);

// One picture the build embeds; the table is generated (empty in a build without the shell).
struct BuiltInPictureData {
  const char* name;
  int size;
  const unsigned char* png;
  std::size_t length;
};
std::span<const BuiltInPictureData> BuiltInPictureTable();

// Width and height of PNG bytes from the header; {0, 0} when it is no PNG.
struct PictureSize {
  int width = 0;
  int height = 0;
  bool operator==(const PictureSize&) const = default;
};
PictureSize PngSize(const PngBytes& png);

}  // namespace rv
