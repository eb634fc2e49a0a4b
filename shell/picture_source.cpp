// PNG bytes of the pictures code as wxBitmaps, with drawn stand-ins.
#include "shell/picture_source.h"

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/settings.h>

#include <vector>

#include "formats/product.h"
#include "settings/settings.h"
#include "shell/core/contrast.h"
#include "shell/core/pictures.h"
#include "shell/core/theme.h"

namespace rv::shell {

namespace {

// The pictures are drawn with dark outlines for light bars; on a dark theme's bar the parts
// that would vanish get a light rim.
wxImage ReadableOnTheme(wxImage image) {
  const wxColour bar = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
  const Rgb back{bar.Red(), bar.Green(), bar.Blue()};
  // Light bars and images that failed to load pass through unchanged.
  if (!IsDarkBackground(back) || !image.IsOk()) return image;
  // The copy loop below reads one alpha byte per pixel, so an image without alpha gets a plane
  // first.
  if (!image.HasAlpha()) image.InitAlpha();
  const int w = image.GetWidth(), h = image.GetHeight();
  // wxImage keeps colour and alpha in separate planes, while AddRim works on four bytes per pixel.
  // Pixel 2, for example, has its colour at bytes 6 to 8 and its alpha at byte 2, and goes to
  // bytes 8 to 11. The width is widened before multiplying so that the product is not computed in
  // int.
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  const unsigned char* rgb = image.GetData();
  const unsigned char* alpha = image.GetAlpha();
  for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
    rgba[i * 4] = rgb[i * 3];
    rgba[i * 4 + 1] = rgb[i * 3 + 1];
    rgba[i * 4 + 2] = rgb[i * 3 + 2];
    rgba[i * 4 + 3] = alpha[i];
  }
  AddRim(rgba, w, h, back, kDarkThemeRim);
  unsigned char* outRgb = image.GetData();
  unsigned char* outAlpha = image.GetAlpha();
  for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
    outRgb[i * 3] = rgba[i * 4];
    outRgb[i * 3 + 1] = rgba[i * 4 + 1];
    outRgb[i * 3 + 2] = rgba[i * 4 + 2];
    outAlpha[i] = rgba[i * 4 + 3];
  }
  return image;
}

void EnsurePngHandler() {
  // The handler may be registered already by the program's start-up; the test keeps a second one
  // from being added. wxImage takes ownership of it.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
}

wxBitmap Decode(const PngBytes& png, int pixelSize) {
  if (png.empty()) return {};
  EnsurePngHandler();
  wxMemoryInputStream stream(png.data(), png.size());
  wxImage image;
  if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG) || !image.IsOk()) return {};
  // Scaling comes before the rim is added, so the rim is made at the final size and not blurred.
  // The result is square whatever the source's proportions; a size of 0 or less keeps the
  // picture's own.
  if (pixelSize > 0 && (image.GetWidth() != pixelSize || image.GetHeight() != pixelSize))
    image.Rescale(pixelSize, pixelSize, wxIMAGE_QUALITY_HIGH);
  return wxBitmap(ReadableOnTheme(image));
}

// A plain stand-in: a rounded square in a colour taken from the name, with its initial.
wxBitmap StandIn(const std::string& name, int size) {
  // The hash depends on the name alone, so a missing picture keeps the same colour from run to
  // run.
  unsigned hash = 2166136261u;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  // Each channel uses different bits of the hash and lies between 60 and 199, which sets the
  // square apart from both the white ground and the white letter.
  const wxColour colour(60 + hash % 140, 60 + (hash >> 8) % 140, 60 + (hash >> 16) % 140);
  wxBitmap bitmap(size, size, 32);
  {
    // The inner block ends the DC's life before the bitmap is returned, since a bitmap should not
    // be used elsewhere while it is selected into a memory DC.
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetBrush(wxBrush(colour));
    dc.SetPen(wxPen(colour.ChangeLightness(70)));
    dc.DrawRoundedRectangle(1, 1, size - 2, size - 2, size / 5.0);
    dc.SetTextForeground(*wxWHITE);
    // At size 16 the letter is 8 points high; below size 12 the floor of 6 points applies.
    wxFont font = wxFontInfo(std::max(6, size / 2)).Bold();
    dc.SetFont(font);
    const wxString letter = name.empty() ? wxString("?") : wxString(name.substr(0, 1));
    const wxSize extent = dc.GetTextExtent(letter);
    dc.DrawText(letter, (size - extent.x) / 2, (size - extent.y) / 2);
  }
  return bitmap;
}

// Gives -1 for a name the table lacks, which Picture treats as having no number.
int NumberOf(const std::map<std::string, int>& table, const std::string& name) {
  const auto it = table.find(name);
  return it == table.end() ? -1 : it->second;
}

wxBitmap Picture(const std::map<std::string, int>& table, const std::string& name, int pixelSize) {
  const int number = NumberOf(table, name);
  if (number >= 0) {
    const PngBytes png = rv::PicturePng(number, pixelSize);
    if (wxBitmap bitmap = Decode(png, pixelSize); bitmap.IsOk()) return bitmap;
  }
  return StandIn(name, pixelSize > 0 ? pixelSize : 64);
}

}  // namespace

void LoadShellPictures() {
  // The theme is loaded last, after the built-in pictures and the theme list are in place.
  EnsurePngHandler();
  LoadDefaultImages();
  ListThemes();
  LoadTheme(true, true, true);
}

wxBitmap MenuBitmap(const std::string& name) { return Picture(MenuIcons(), name, 16); }

wxBitmap ToolBarBitmap(const std::string& name, int pixelSize) {
  return Picture(ToolBarIcons(), name, pixelSize);
}

wxBitmap ButtonBitmap(const std::string& name) {
  const int size = name == "Convert" ? kConvertButtonSize : kInputButtonSize;
  return Picture(ButtonImages(), name, size);
}

int IconPixels(int uiSize) { return IconSize(uiSize); }

std::map<std::string, std::string> InstalledThemeNames() { return InstalledThemes(); }

}  // namespace rv::shell
