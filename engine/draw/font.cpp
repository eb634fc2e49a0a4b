#include "engine/draw/font.h"

#include <cmath>
#include <vector>

namespace rv::draw {
namespace {

constexpr double kDpi = 96.0;
// FreeType sizes faces up to 65535 pixels per em; a line that tall is beyond any layer.
constexpr int kMaxPixelHeight = 65535;

bool SameName(const FcChar8* a, const FcChar8* b) { return FcStrCmpIgnoreCase(a, b) == 0; }

// The family fontconfig would use for the name, but only when it is the name itself or a
// family the configuration binds strongly to it (the metric aliases: Arial -> Arimo,
// Liberation Sans, ...). The generic fallbacks are bound weakly and do not count.
std::optional<std::string> MatchInstalled(const std::string& name) {
  FcPatternPtr pattern(FcPatternCreate());
  if (!pattern) return std::nullopt;
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) return std::nullopt;
  std::vector<const FcChar8*> accepted;
  FcValue value;
  FcValueBinding binding;
  for (int i = 0; FcPatternGetWithBinding(pattern.get(), FC_FAMILY, i, &value, &binding) == FcResultMatch; ++i)
    if (value.type == FcTypeString && binding != FcValueBindingWeak) accepted.push_back(value.u.s);
  FcDefaultSubstitute(pattern.get());
  FcResult result;
  FcPatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
  if (!match) return std::nullopt;
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &family) == FcResultMatch; ++i)
    for (const FcChar8* want : accepted)
      if (SameName(family, want)) return std::string(reinterpret_cast<const char*>(family));
  return std::nullopt;
}

// The desktop's sans-serif face: the first family of fontconfig's match for "sans-serif".
std::optional<std::string> DesktopSans() {
  FcPatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif")));
  if (!pattern) return std::nullopt;
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result;
  FcPatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
  FcChar8* family = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(family));
}

// Common Windows faces and the installed family standing in for them when fontconfig binds
// nothing installed to the name: the metric twins again (for configurations without
// fontconfig's metric aliases), and the closest face for those without a free twin. With
// desktopSans, a missing stand-in gives way to the desktop's sans face (empty family: at once).
struct StandIn {
  const char* face;
  const char* family;
  bool desktopSans;
};
constexpr StandIn kStandIns[] = {
    {"Arial", "Liberation Sans", true},
    {"Helvetica", "Liberation Sans", true},
    {"Times New Roman", "Liberation Serif", false},
    {"Courier New", "Liberation Mono", false},
    {"Tahoma", "DejaVu Sans", true},
    {"Verdana", "DejaVu Sans", true},
    {"MS Shell Dlg", "", true},
    {"MS Shell Dlg 2", "", true},
};

FontOptionsPtr Options(bool raster) {
  FontOptionsPtr options(cairo_font_options_create());
  cairo_font_options_set_antialias(options.get(), raster ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options.get(), raster ? CAIRO_HINT_STYLE_FULL : CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options.get(), raster ? CAIRO_HINT_METRICS_ON : CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_subpixel_order(options.get(), CAIRO_SUBPIXEL_ORDER_DEFAULT);
  return options;
}

ContextPtr NewContext(PangoFontMap* map, bool raster) {
  ContextPtr context(pango_font_map_create_context(map));
  if (!context) return nullptr;
  FontOptionsPtr options = Options(raster);
  pango_cairo_context_set_font_options(context.get(), options.get());
  pango_cairo_context_set_resolution(context.get(), kDpi);
#if PANGO_VERSION_CHECK(1, 44, 0)
  pango_context_set_round_glyph_positions(context.get(), raster);
#endif
  return context;
}

}  // namespace

std::optional<std::string> ResolveFontFamily(std::string_view name) {
  const std::string face(name);
  if (face.empty() || face.find('\0') != std::string::npos) return std::nullopt;
  if (auto family = MatchInstalled(face)) return family;
  for (const StandIn& standIn : kStandIns) {
    if (!SameName(reinterpret_cast<const FcChar8*>(face.c_str()), reinterpret_cast<const FcChar8*>(standIn.face)))
      continue;
    if (*standIn.family)
      if (auto family = MatchInstalled(standIn.family)) return family;
    if (standIn.desktopSans) return DesktopSans();
    return std::nullopt;
  }
  return std::nullopt;
}

int FontPixelHeight(int32_t points) {
  const double pixels = std::round(static_cast<double>(points) * kDpi / 72.0);  // half away from zero
  if (pixels < 1) return 1;
  if (pixels > kMaxPixelHeight) return kMaxPixelHeight;
  return static_cast<int>(pixels);
}

Font::~Font() = default;

std::unique_ptr<Font> Font::Load(const FontRequest& request) {
  auto family = ResolveFontFamily(request.family);
  if (!family) return nullptr;
  std::unique_ptr<Font> font(new Font());
  font->request_ = request;
  font->family_ = *family;
  font->pixelHeight_ = FontPixelHeight(request.points);

  font->map_.reset(pango_cairo_font_map_new());
  if (!font->map_) return nullptr;
  pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(font->map_.get()), kDpi);
  font->raster_ = NewContext(font->map_.get(), true);
  font->vector_ = NewContext(font->map_.get(), false);
  if (!font->raster_ || !font->vector_) return nullptr;

  font->description_.reset(pango_font_description_new());
  // The face as asked, then the installed family it resolved to (Pango tries them in turn).
  const std::string families = request.family + "," + *family;
  pango_font_description_set_family(font->description_.get(), families.c_str());
  pango_font_description_set_weight(font->description_.get(), request.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(font->description_.get(), request.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_absolute_size(font->description_.get(),
                                           static_cast<double>(font->pixelHeight_) * PANGO_SCALE);

  font->attributes_.reset(pango_attr_list_new());
  if (request.underline) pango_attr_list_insert(font->attributes_.get(), pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (request.strikeout) pango_attr_list_insert(font->attributes_.get(), pango_attr_strikethrough_new(TRUE));

  PangoFont* loaded = pango_font_map_load_font(font->map_.get(), font->raster_.get(), font->description_.get());
  if (!loaded) return nullptr;
  g_object_unref(loaded);
  return font;
}

LayoutPtr Font::MakeLayout(std::string_view text, bool raster) const {
  LayoutPtr layout(pango_layout_new(raster ? raster_.get() : vector_.get()));
  if (!layout) return nullptr;
  pango_layout_set_single_paragraph_mode(layout.get(), TRUE);  // one line: the caller splits lines
  pango_layout_set_font_description(layout.get(), description_.get());
  pango_layout_set_attributes(layout.get(), attributes_.get());
  GCharPtr valid(text.empty() ? g_strdup("") : g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
  pango_layout_set_text(layout.get(), valid.get(), -1);
  return layout;
}

}  // namespace rv::draw
