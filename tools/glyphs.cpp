/*
 * Draws small pictures as cairo vector paths and turns them into PNG bytes or an SVG file. The
 * Draw functions work in a 16 x 16 unit square, mostly through shared path helpers, and paint with
 * Pen's Shape and Line, so later shapes cover earlier ones. kGlyphs ties functions to names;
 * DrawGlyph scales one to the wanted size and seeds its Pen, while DrawIcon composes a picture of
 * its own from the same helpers. The Render functions put these on a Canvas and return its PNG.
 * Path building relies on Shape and Line leaving the path empty for the next shape.
 */
#include "tools/glyphs.h"

#include <cairo-svg.h>

#include <cctype>
#include <cmath>
#include <stdexcept>

namespace rv::art {

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---- paths ----------------------------------------------------------------------------

void Polygon(cairo_t* cr, std::initializer_list<std::pair<double, double>> points) {
  bool first = true;
  for (auto [x, y] : points) {
    if (first) cairo_move_to(cr, x, y);
    else cairo_line_to(cr, x, y);
    first = false;
  }
  // Closing adds the edge back to the first point, so callers list each corner once.
  cairo_close_path(cr);
}

void Segment(cairo_t* cr, double x1, double y1, double x2, double y2) {
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
}

void Circle(cairo_t* cr, double cx, double cy, double r) {
  // Without a new sub-path, cairo_arc would join the current point to the start of the circle by a
  // line. DrawPreferences needs this, as its circle follows a closed outline in the same path.
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_close_path(cr);
}

// A sheet with a folded top-right corner, optionally with lines of text.
void Document(Pen& pen, double x, double y, double w, double h, bool text, Ink ink = Ink::Paper) {
  cairo_t* cr = pen.cr();
  // The fold takes 35% of the shorter side: a 10 x 13 sheet gets a corner of 3.5 units.
  const double f = std::min(w, h) * 0.35;
  Polygon(cr, {{x, y}, {x + w - f, y}, {x + w, y + f}, {x + w, y + h}, {x, y + h}});
  pen.Shape(ink);
  // The folded flap is a separate triangle over the cut corner. It stays paper coloured even when
  // the sheet has another ink.
  Polygon(cr, {{x + w - f, y}, {x + w - f, y + f}, {x + w, y + f}});
  pen.Shape(Ink::Paper);
  if (!text) return;
  // Text lines start 2 units below the fold and stop short of the bottom edge. For the sheet in
  // DrawAdd (y 0.5, h 13, fold 3.5) they lie at 6, 8, 10 and 12, the limit being 12.3. They are
  // gathered in one path and painted by a single Line call.
  for (double ly = y + f + 2; ly < y + h - 1.2; ly += 2) Segment(cr, x + 2, ly, x + w - 2, ly);
  pen.Line(Ink::Grey, 0.8);
}

void Folder(Pen& pen) {
  cairo_t* cr = pen.cr();
  Polygon(cr, {{0.5, 2.5}, {5.5, 2.5}, {7, 4.5}, {15.5, 4.5}, {15.5, 14.5}, {0.5, 14.5}});
  pen.Shape(Ink::FolderBack);
  Polygon(cr, {{0.5, 14.5}, {2.5, 7.5}, {15.5, 7.5}, {15.5, 14.5}});
  pen.Shape(Ink::Folder);
}

// A solid arrow from tail to tip; most glyphs use the default widths of shaft and head.
void Arrow(Pen& pen, Ink ink, double x1, double y1, double x2, double y2, double shaft = 2.6, double head = 6) {
  // (ux, uy) is the unit vector along the arrow and (nx, ny) the one across it. Tail and tip must
  // differ, because len is a divisor.
  const double len = std::hypot(x2 - x1, y2 - y1);
  const double ux = (x2 - x1) / len, uy = (y2 - y1) / len, nx = -uy, ny = ux;
  // (bx, by) is where shaft and head meet. DrawInFolder's arrow from (9, 0.2) to (9, 11.5) has a
  // head of 6 * 0.8 = 4.8 units, so they meet at y = 6.7; the shaft spans x 7.7 to 10.3 and the
  // head 6 to 12.
  const double headLen = head * 0.8, bx = x2 - ux * headLen, by = y2 - uy * headLen;
  const double s = shaft / 2, h = head / 2;
  Polygon(pen.cr(), {{x1 + nx * s, y1 + ny * s},
                     {bx + nx * s, by + ny * s},
                     {bx + nx * h, by + ny * h},
                     {x2, y2},
                     {bx - nx * h, by - ny * h},
                     {bx - nx * s, by - ny * s},
                     {x1 - nx * s, y1 - ny * s}});
  pen.Shape(ink);
}

void Star(Pen& pen, double cx, double cy, double r) {
  cairo_t* cr = pen.cr();
  for (int i = 0; i < 10; ++i) {
    // Ten corners, 36 degrees apart, alternate between the outer radius and 45% of it. The first
    // lies at -90 degrees, which is straight up because y grows downwards.
    const double a = -kPi / 2 + i * kPi / 5, radius = i % 2 ? r * 0.45 : r;
    if (i == 0) cairo_move_to(cr, cx + radius * std::cos(a), cy + radius * std::sin(a));
    else cairo_line_to(cr, cx + radius * std::cos(a), cy + radius * std::sin(a));
  }
  cairo_close_path(cr);
  pen.Shape(Ink::Gold);
}

// A round badge for the symbol glyphs.
void Disc(Pen& pen, Ink ink) {
  Circle(pen.cr(), 8, 8, 7.2);
  pen.Shape(ink);
}

void Dot(Pen& pen, double x, double y, double r) {
  Circle(pen.cr(), x, y, r);
  pen.Shape(Ink::Mark, 0);
}

void Tray(Pen& pen) {
  Polygon(pen.cr(), {{0.5, 9.5}, {4.5, 9.5}, {5.5, 11.5}, {10.5, 11.5}, {11.5, 9.5}, {15.5, 9.5}, {15.5, 15}, {0.5, 15}});
  pen.Shape(Ink::Grey);
}

// ---- glyphs ---------------------------------------------------------------------------

void DrawNew(Pen& pen) {
  Document(pen, 2.5, 1.5, 10, 13, false);
  Star(pen, 11.8, 4.2, 3.8);
}

void DrawAdd(Pen& pen) {
  Document(pen, 1.5, 0.5, 10, 13, true);
  Circle(pen.cr(), 11.5, 11.5, 4.2);
  pen.Shape(Ink::Green);
  Segment(pen.cr(), 9.2, 11.5, 13.8, 11.5);
  Segment(pen.cr(), 11.5, 9.2, 11.5, 13.8);
  pen.Line(Ink::Mark, 1.6);
}

void DrawInFiles(Pen& pen) {
  Document(pen, 5.5, 0.5, 9, 11, false);
  Document(pen, 1.5, 3.5, 9, 12, true);
  // The arrow comes last so that its head lies on top of the front sheet.
  Arrow(pen, Ink::Blue, 15.8, 12, 8, 12, 2.4, 5.4);
}

void DrawInFolder(Pen& pen) {
  Folder(pen);
  Arrow(pen, Ink::Blue, 9, 0.2, 9, 11.5);
}

void DrawOutFolder(Pen& pen) {
  Folder(pen);
  Arrow(pen, Ink::Green, 6, 12, 15, 2);
}

void DrawOutFormat(Pen& pen) {
  cairo_t* cr = pen.cr();
  cairo_rectangle(cr, 0.5, 1.5, 15, 13);
  pen.Shape(Ink::Sky);
  Circle(cr, 11.5, 5.5, 1.9);
  pen.Shape(Ink::Gold, 0.6);
  Polygon(cr, {{1, 14}, {5.5, 6.5}, {8.5, 10.5}, {10.5, 8.5}, {15, 14}});
  pen.Shape(Ink::Green, 0.7);
}

void DrawFavFolder(Pen& pen) {
  Folder(pen);
  Star(pen, 8.8, 10.6, 4.4);
}

void DrawImportFiles(Pen& pen) {
  Tray(pen);
  Arrow(pen, Ink::Blue, 8, 0.2, 8, 11);
}

void DrawExportFiles(Pen& pen) {
  Tray(pen);
  Arrow(pen, Ink::Green, 8, 11, 8, 0.2);
}

void DrawExit(Pen& pen) {
  cairo_t* cr = pen.cr();
  cairo_rectangle(cr, 1.5, 0.5, 9, 15);
  pen.Shape(Ink::Wood);
  Circle(cr, 8.2, 8.5, 1);
  pen.Shape(Ink::Gold, 0.5);
  Arrow(pen, Ink::Green, 5, 8, 15.8, 8, 2.6, 6.4);
}

void DrawCopy(Pen& pen) {
  Document(pen, 5.5, 0.5, 10, 12, true);
  Document(pen, 0.5, 3.5, 10, 12, true);
}

void DrawDelete(Pen& pen) {
  const double w = 1.9;  // half the bar width
  for (double sign : {1.0, -1.0}) {
    const double x1 = 8 - 6 * sign, x2 = 8 + 6 * sign;
    // Corners are moved by d along both axes, a distance of d * sqrt(2) = w from the bar's centre
    // line. With w = 1.9, d is about 1.34 and the bar is 3.8 wide.
    const double d = w / std::sqrt(2.0);
    Polygon(pen.cr(), {{x1 - d * sign, 2 + d}, {x1 + d * sign, 2 - d}, {x2 + d * sign, 14 - d}, {x2 - d * sign, 14 + d}});
  }
  cairo_set_fill_rule(pen.cr(), CAIRO_FILL_RULE_WINDING);
  pen.Shape(Ink::Red);
  cairo_set_fill_rule(pen.cr(), CAIRO_FILL_RULE_EVEN_ODD);
}

void DrawSelectAll(Pen& pen) {
  cairo_t* cr = pen.cr();
  // Dashes drawn one by one so that both looks can wobble them.
  for (double t = 0.5; t < 15; t += 3) {
    // t takes the values 0.5, 3.5, 6.5, 9.5 and 12.5, giving five dashes of 1.8 units on each side
    // with gaps of 1.2 between them.
    const double e = std::min(t + 1.8, 15.5);
    Segment(cr, t, 0.5, e, 0.5);
    Segment(cr, t, 15.5, e, 15.5);
    Segment(cr, 0.5, t, 0.5, e);
    Segment(cr, 15.5, t, 15.5, e);
  }
  pen.Line(Ink::Blue, 1);
  // Four squares of 3.5 units span 3.5 to 12.5 both ways, which centres the group on (8, 8).
  for (double y : {3.5, 9.0})
    for (double x : {3.5, 9.0}) {
      cairo_rectangle(cr, x, y, 3.5, 3.5);
      pen.Shape(Ink::Blue, 0.6);
    }
}

void DrawError(Pen& pen) {
  Disc(pen, Ink::Red);
  Segment(pen.cr(), 8, 3.8, 8, 9);
  pen.Line(Ink::Mark, 2.2);
  Dot(pen, 8, 12, 1.3);
}

void DrawPreferences(Pen& pen) {
  cairo_t* cr = pen.cr();
  constexpr int kTeeth = 8;
  // Each tooth takes four steps of 11.25 degrees, two at the outer radius and two at the inner
  // one. A step adds both of its ends at its own radius, so where the radius changes, the line
  // between two steps forms the flank of a tooth.
  for (int i = 0; i < kTeeth * 4; ++i) {
    // Starting half a step back puts the first tooth between -5.625 and 16.875 degrees.
    const double a = i * 2 * kPi / (kTeeth * 4) - kPi / (kTeeth * 4);
    const double r = (i % 4 < 2) ? 7.4 : 5.4;
    const double a2 = a + 2 * kPi / (kTeeth * 4);
    if (i == 0) cairo_move_to(cr, 8 + r * std::cos(a), 8 + r * std::sin(a));
    else cairo_line_to(cr, 8 + r * std::cos(a), 8 + r * std::sin(a));
    cairo_line_to(cr, 8 + r * std::cos(a2), 8 + r * std::sin(a2));
  }
  cairo_close_path(cr);
  // The circle joins the outline's path to become the hole of the wheel. Both run in the same
  // direction, so the hole stays open only under the even-odd fill rule.
  Circle(cr, 8, 8, 2.4);
  pen.Shape(Ink::Grey);
}

void DrawCustomConverter(Pen& pen) {
  Document(pen, 0.5, 0.5, 7.5, 9.5, true);
  Document(pen, 8, 6, 7.5, 9.5, true, Ink::Sky);
  Arrow(pen, Ink::Green, 1, 13.3, 8.6, 13.3, 2.2, 5);
}

void DrawConvert(Pen& pen) {
  Disc(pen, Ink::Green);
  Polygon(pen.cr(), {{3.5, 6.6}, {8.2, 6.6}, {8.2, 3.6}, {12.8, 8}, {8.2, 12.4}, {8.2, 9.4}, {3.5, 9.4}});
  pen.Shape(Ink::Mark, 0);
}

void DrawHelp(Pen& pen) {
  Disc(pen, Ink::Blue);
  cairo_t* cr = pen.cr();
  // The arc runs clockwise on screen from the left, over the top, to the lower right, and the line
  // then leads back to the stem at x = 8. It opens no sub-path of its own, so a current point left
  // by Disc would be joined to it.
  cairo_arc(cr, 8, 6.2, 2.5, kPi * 1.05, kPi * 2.4);
  cairo_line_to(cr, 8, 9.3);
  pen.Line(Ink::Mark, 2);
  Dot(pen, 8, 12.2, 1.25);
}

void DrawEmail(Pen& pen) {
  cairo_t* cr = pen.cr();
  cairo_rectangle(cr, 0.5, 2.5, 15, 11);
  pen.Shape(Ink::Paper);
  cairo_move_to(cr, 0.8, 2.8);
  cairo_line_to(cr, 8, 9);
  cairo_line_to(cr, 15.2, 2.8);
  pen.Line(Ink::Blue, 1.1);
}

void DrawWeb(Pen& pen) {
  cairo_t* cr = pen.cr();
  Circle(cr, 8, 8, 7.3);
  pen.Shape(Ink::Sky);
  Segment(cr, 0.9, 8, 15.1, 8);
  Segment(cr, 8, 0.9, 8, 15.1);
  Segment(cr, 2.2, 4.4, 13.8, 4.4);
  Segment(cr, 2.2, 11.6, 13.8, 11.6);
  // Only the path is built under the squashed scale. Cairo transforms points as they are added, so
  // the meridian stays an ellipse after the restore while the line is drawn in the normal units,
  // with an even width.
  cairo_save(cr);
  cairo_translate(cr, 8, 8);
  cairo_scale(cr, 0.45, 1);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 7.3, 0, 2 * kPi);
  cairo_restore(cr);
  pen.Line(Ink::Blue, 0.9);
}

void DrawUpdates(Pen& pen) {
  cairo_t* cr = pen.cr();
  const double r = 5, cy = 9.2, end = kPi * 1.5;
  // Clockwise from just below the right-hand side through the bottom and left to the top, leaving
  // the upper right quarter open for the arrow head.
  cairo_arc(cr, 8, cy, r, kPi * 0.05, end);
  pen.Line(Ink::Green, 2.6);
  // The head sits on the end of the arc and points along it.
  const double px = 8 + r * std::cos(end), py = cy + r * std::sin(end);
  // (tx, ty) is the direction of travel at the end of the arc and (rx, ry) points outwards from
  // its centre. At 270 degrees they are (1, 0) and (0, -1), so the head sits at (8, 4.2) with its
  // tip at (12.2, 4.2).
  const double tx = -std::sin(end), ty = std::cos(end);
  const double rx = std::cos(end), ry = std::sin(end);
  Polygon(cr, {{px + tx * 4.2, py + ty * 4.2}, {px + rx * 3.2 - tx * 0.6, py + ry * 3.2 - ty * 0.6},
               {px - rx * 3.2 - tx * 0.6, py - ry * 3.2 - ty * 0.6}});
  pen.Shape(Ink::Green, 0.8);
}

void DrawAbout(Pen& pen) {
  Disc(pen, Ink::Blue);
  Dot(pen, 8, 4.4, 1.4);
  Segment(pen.cr(), 8, 7.2, 8, 12.4);
  pen.Line(Ink::Mark, 2.4);
}

// Convert must stay first, because RenderBanner takes kGlyphs[0]. Names need to differ even in
// lower case, since EntryStem makes archive entry names from them, and renaming a glyph also
// changes its wobble through the seed in DrawGlyph.
constexpr Glyph kGlyphs[] = {
    {"Convert", DrawConvert},
    {"InFiles", DrawInFiles},
    {"InFolder", DrawInFolder},
    {"New", DrawNew},
    {"Add", DrawAdd},
    {"OutFolder", DrawOutFolder},
    {"OutFormat", DrawOutFormat},
    {"FavFolder", DrawFavFolder},
    {"ImportFiles", DrawImportFiles},
    {"ExportFiles", DrawExportFiles},
    {"Exit", DrawExit},
    {"Copy", DrawCopy},
    {"Delete", DrawDelete},
    {"SelectAll", DrawSelectAll},
    {"Error", DrawError},
    {"Preferences", DrawPreferences},
    {"CustomConverter", DrawCustomConverter},
    {"Help", DrawHelp},
    {"Email", DrawEmail},
    {"Web", DrawWeb},
    {"Updates", DrawUpdates},
    {"About", DrawAbout},
};

void DrawGlyph(cairo_t* cr, const Glyph& glyph, double size, Look look) {
  cairo_save(cr);
  // Maps the 16 units of the drawing to size pixels, so at size 32 one unit is two pixels. The
  // save and restore keep this scale from the caller's later drawing.
  cairo_scale(cr, size / 16.0, size / 16.0);
  // The seed depends on name and size only, so every build draws the same wobble.
  unsigned seed = 2166136261u;
  // Unsigned arithmetic wraps on overflow by definition, and the cast to unsigned char gives the
  // same seed whether plain char is signed or not.
  for (char c : glyph.name) seed = (seed ^ static_cast<unsigned char>(c)) * 16777619u;
  Pen pen(cr, look, seed ^ static_cast<unsigned>(size));
  glyph.draw(pen);
  cairo_restore(cr);
}

// The program's own icon: a photo sheet with the Convert badge over its corner.
void DrawIcon(cairo_t* cr, double size) {
  cairo_save(cr);
  cairo_scale(cr, size / 16.0, size / 16.0);
  Pen pen(cr, Look::Clean, 0);
  Document(pen, 1, 0.6, 11, 13.6, false);
  cairo_rectangle(cr, 2.6, 3.4, 7.6, 6.2);
  pen.Shape(Ink::Sky, 0.6);
  Polygon(cr, {{2.6, 9.6}, {5.2, 6.2}, {7.2, 8.4}, {8.4, 7.2}, {10.2, 9.6}});
  pen.Shape(Ink::Green, 0);
  Circle(cr, 8.4, 5.2, 0.9);
  pen.Shape(Ink::Gold, 0);
  // The badge reuses DrawConvert's 16-unit square, shrunk to 9.4 units and moved to 6.6, so it
  // fills the area from 6.6 to 16 in the lower right. It is drawn last to lie over the sheet.
  cairo_translate(cr, 6.6, 6.6);
  cairo_scale(cr, 9.4 / 16.0, 9.4 / 16.0);
  DrawConvert(pen);
  cairo_restore(cr);
}

}  // namespace

// The span refers to a static table, so it stays valid for the whole run.
std::span<const Glyph> Glyphs() { return kGlyphs; }

std::vector<unsigned char> RenderIcon(int size) {
  Canvas canvas(size, size, true);
  DrawIcon(canvas.cr(), size);
  return canvas.Png();
}

void WriteIconSvg(const std::string& path) {
  cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), 256, 256);
  cairo_t* cr = cairo_create(surface);
  DrawIcon(cr, 256);
  cairo_destroy(cr);
  // Finishing writes out what cairo still holds, so the status is read after it to include write
  // errors, and before the destroy, which gives up the surface. A surface that could not be
  // created reports its error here too.
  cairo_surface_finish(surface);
  const cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo: cannot write " + path);
}

std::string EntryStem(std::string_view name) {
  std::string stem(name);
  // std::tolower needs a value in the range of unsigned char; a negative char would be undefined
  // behaviour.
  for (char& c : stem) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return stem;
}

std::vector<unsigned char> RenderGlyph(const Glyph& glyph, int size, Look look) {
  Canvas canvas(size, size, true);
  DrawGlyph(canvas.cr(), glyph, size, look);
  return canvas.Png();
}

std::vector<unsigned char> RenderBanner() {
  Canvas canvas(360, 40, false);
  cairo_t* cr = canvas.cr();
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 360, 40);
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.11, 0.27, 0.50);
  cairo_pattern_add_color_stop_rgb(sky, 1, 0.17, 0.55, 0.64);
  cairo_set_source(cr, sky);
  cairo_paint(cr);
  // The context holds its own reference to the pattern, so this one can go.
  cairo_pattern_destroy(sky);

  cairo_save(cr);
  // Places the 32-pixel badge at x 6 to 38 and y 4 to 36, centred in the height of 40 and clear of
  // the title at x = 46.
  cairo_translate(cr, 6, 4);
  DrawGlyph(cr, kGlyphs[0], 32, Look::Clean);
  cairo_restore(cr);

  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 22);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_move_to(cr, 46, 28);
  cairo_show_text(cr, "Rawvelin");

  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 12);
  const char* tagline = "RAW photos to JPEG";
  cairo_text_extents_t extents;
  // Measured after the font and size are set, since the extents depend on both. Subtracting the
  // advance from 350 right-aligns the tagline, 10 pixels from the banner's edge.
  cairo_text_extents(cr, tagline, &extents);
  cairo_set_source_rgb(cr, 0.85, 0.93, 0.97);
  cairo_move_to(cr, 350 - extents.x_advance, 26);
  cairo_show_text(cr, tagline);
  return canvas.Png();
}

}  // namespace rv::art
