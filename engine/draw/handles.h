/*
 * Pairs C library pointers with the calls that release them, so an early return in the drawing
 * code frees what it had made. A handle must be given a reference or allocation of its own, not a
 * borrowed pointer, because its destructor gives one up. unique_ptr skips the deleter for null, so
 * the result of a failed create can be stored and then tested.
 */
#pragma once
// Owning handles for the Cairo, Pango and fontconfig objects of the drawing module.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <memory>

namespace rv::draw {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* p) const { cairo_surface_destroy(p); }
};
struct CairoDeleter {
  void operator()(cairo_t* p) const { cairo_destroy(p); }
};
struct FontOptionsDeleter {
  void operator()(cairo_font_options_t* p) const { cairo_font_options_destroy(p); }
};
// Takes void* so that one deleter serves the font map, context and layout, which are all GObjects.
struct GObjectDeleter {
  void operator()(void* p) const { g_object_unref(p); }
};
struct FontDescriptionDeleter {
  void operator()(PangoFontDescription* p) const { pango_font_description_free(p); }
};
struct AttrListDeleter {
  void operator()(PangoAttrList* p) const { pango_attr_list_unref(p); }
};
struct FcPatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};

using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using CairoPtr = std::unique_ptr<cairo_t, CairoDeleter>;
using FontOptionsPtr = std::unique_ptr<cairo_font_options_t, FontOptionsDeleter>;
using FontMapPtr = std::unique_ptr<PangoFontMap, GObjectDeleter>;
using ContextPtr = std::unique_ptr<PangoContext, GObjectDeleter>;
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectDeleter>;
using FontDescriptionPtr = std::unique_ptr<PangoFontDescription, FontDescriptionDeleter>;
using AttrListPtr = std::unique_ptr<PangoAttrList, AttrListDeleter>;
using FcPatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;
using GCharPtr = std::unique_ptr<char, GFreeDeleter>;

}  // namespace rv::draw
