// PNG bytes of the pictures code as wxBitmaps, with drawn stand-ins.
#include "shell/picture_source.h"

#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/mstream.h>

#include "formats/product.h"
#include "settings/settings.h"
#include "shell/core/pictures.h"
#include "shell/core/theme.h"

namespace rv::shell {

namespace {

void EnsurePngHandler() {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
}

wxBitmap Decode(const PngBytes& png, int pixelSize) {
  if (png.empty()) return {};
  EnsurePngHandler();
  wxMemoryInputStream stream(png.data(), png.size());
  wxImage image;
  if (!image.LoadFile(stream, wxBITMAP_TYPE_PNG) || !image.IsOk()) return {};
  if (pixelSize > 0 && (image.GetWidth() != pixelSize || image.GetHeight() != pixelSize))
    image.Rescale(pixelSize, pixelSize, wxIMAGE_QUALITY_HIGH);
  return wxBitmap(image);
}

// A plain stand-in: a rounded square in a colour taken from the name, with its initial.
wxBitmap StandIn(const std::string& name, int size) {
  unsigned hash = 2166136261u;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  const wxColour colour(60 + hash % 140, 60 + (hash >> 8) % 140, 60 + (hash >> 16) % 140);
  wxBitmap bitmap(size, size, 32);
  {
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetBrush(wxBrush(colour));
    dc.SetPen(wxPen(colour.ChangeLightness(70)));
    dc.DrawRoundedRectangle(1, 1, size - 2, size - 2, size / 5.0);
    dc.SetTextForeground(*wxWHITE);
    wxFont font = wxFontInfo(std::max(6, size / 2)).Bold();
    dc.SetFont(font);
    const wxString letter = name.empty() ? wxString("?") : wxString(name.substr(0, 1));
    const wxSize extent = dc.GetTextExtent(letter);
    dc.DrawText(letter, (size - extent.x) / 2, (size - extent.y) / 2);
  }
  return bitmap;
}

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
