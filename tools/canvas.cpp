/*
 * Paints cairo paths in a clean or a hand-drawn look and encodes the result as PNG. A caller
 * builds a path on the context, then calls Shape or Line, which paints it and leaves the path
 * empty for the next one. The clean look uses cairo's fill and stroke directly, while the sketch
 * look takes the path out as line segments, bends them and puts them back before painting. Each
 * bend advances the pen's random generator, so the same seed gives the same picture only with the
 * same sequence of calls.
 */
#include "tools/canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace rv::art {

namespace {

struct Rgb {
  double r, g, b;
};

struct InkColours {
  Rgb base;  // fills of the clean look, lines of both
  Rgb dark;  // outlines of the clean look
};

// Splits 0xRRGGBB into channels from 0 to 1, so 0xF4C653 gets a red of 244 / 255, about 0.957.
constexpr Rgb Hex(unsigned v) {
  return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}

InkColours Colours(Ink ink) {
  switch (ink) {
    case Ink::Paper: return {Hex(0xFFFFFF), Hex(0x6B7785)};
    case Ink::Folder: return {Hex(0xF4C653), Hex(0xB8862B)};
    case Ink::FolderBack: return {Hex(0xDDA83A), Hex(0xB8862B)};
    case Ink::Blue: return {Hex(0x3B7DD8), Hex(0x23569E)};
    case Ink::Green: return {Hex(0x3FA34D), Hex(0x276F31)};
    case Ink::Red: return {Hex(0xD9463E), Hex(0x98261F)};
    case Ink::Grey: return {Hex(0x8C98A5), Hex(0x525D69)};
    case Ink::Gold: return {Hex(0xF6B800), Hex(0xA97A00)};
    case Ink::Wood: return {Hex(0xA8744F), Hex(0x6A452B)};
    case Ink::Sky: return {Hex(0xA9D3F5), Hex(0x4A80B3)};
    case Ink::Mark: return {Hex(0xFFFFFF), Hex(0xFFFFFF)};
  }
  return {};
}

// The hand-drawn look: pencil outlines on pastel washes.
constexpr Rgb kPencil = Hex(0x2E2A26);

// Moves each channel 30% of the way to white: 0 becomes 0.3 and 1 stays 1.
Rgb Pastel(Rgb c) { return {c.r + (1 - c.r) * 0.3, c.g + (1 - c.g) * 0.3, c.b + (1 - c.b) * 0.3}; }

// Cairo delivers the PNG in several pieces, so each call appends to the vector passed as closure.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<unsigned char>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Canvas::Canvas(int width, int height, bool alpha)
    : surface_(cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height)),
      cr_(cairo_create(surface_.get())) {
  // A failed surface also puts the context made from it into an error state, so this one check
  // covers both.
  if (cairo_status(cr_.get()) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo: cannot create a surface");
}

std::vector<unsigned char> Canvas::Png() const {
  cairo_surface_flush(surface_.get());
  std::vector<unsigned char> out;
  if (cairo_surface_write_to_png_stream(surface_.get(), AppendBytes, &out) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cairo: cannot write PNG");
  return out;
}

// The context is borrowed and must outlive the pen. The even-odd rule makes a subpath inside
// another one cut a hole, whatever direction it is drawn in.
Pen::Pen(cairo_t* cr, Look look, unsigned seed) : cr_(cr), look_(look), random_(seed) {
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

// The generator yields 32 bits, so dividing by 2 to the power 32 gives a value from 0 up to but
// not including 1.
double Pen::Unit() { return static_cast<double>(random_()) / 4294967296.0; }

void Pen::Shape(Ink ink, double outline) {
  const InkColours c = Colours(ink);
  if (look_ == Look::Clean) {
    cairo_set_source_rgb(cr_, c.base.r, c.base.g, c.base.b);
    if (outline <= 0) {
      cairo_fill(cr_);
      return;
    }
    // Keeps the path for the outline; a plain fill would clear it and leave nothing to stroke.
    cairo_fill_preserve(cr_);
    cairo_set_source_rgb(cr_, c.dark.r, c.dark.g, c.dark.b);
    cairo_set_line_width(cr_, outline);
    cairo_stroke(cr_);
    return;
  }
  // A wash that misses the outline a little, then two pencil passes over it.
  const std::vector<Subpath> paths = TakeFlatPath();
  const Rgb wash = ink == Ink::Mark ? c.base : Pastel(c.base);
  cairo_save(cr_);
  // The shift applies while the points are added. Cairo stores them already transformed, so the
  // restore before the fill does not move the wash back.
  cairo_translate(cr_, 0.3, 0.25);
  for (const Subpath& p : paths) Emit(Wobble(p, 0.25), true);
  cairo_restore(cr_);
  cairo_set_source_rgb(cr_, wash.r, wash.g, wash.b);
  cairo_fill(cr_);
  // The sketch look draws an outline even when 0 is asked for: the floor of 0.9 gives a width of
  // 0.72.
  StrokeSketch(paths, std::max(outline, 0.9) * 0.8, kPencil.r, kPencil.g, kPencil.b);
}

void Pen::Line(Ink ink, double width) {
  const InkColours c = Colours(ink);
  if (look_ == Look::Clean) {
    cairo_set_source_rgb(cr_, c.base.r, c.base.g, c.base.b);
    cairo_set_line_width(cr_, width);
    cairo_stroke(cr_);
    return;
  }
  const Rgb line = ink == Ink::Mark ? kPencil : c.dark;
  StrokeSketch(TakeFlatPath(), width * 0.85, line.r, line.g, line.b);
}

void Pen::StrokeSketch(const std::vector<Subpath>& paths, double width, double r, double g, double b) {
  // Both passes bend the path afresh, so the thinner, fainter second line strays from the first.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Subpath& p : paths) Emit(Wobble(p, 0.4), false);
    cairo_set_source_rgba(cr_, r, g, b, pass == 0 ? 0.95 : 0.6);
    cairo_set_line_width(cr_, pass == 0 ? width : width * 0.7);
    cairo_stroke(cr_);
  }
}

// Curves arrive as line segments, and the context's path is cleared so that the bent copy can
// replace it.
std::vector<Pen::Subpath> Pen::TakeFlatPath() {
  std::vector<Subpath> out;
  cairo_path_t* path = cairo_copy_path_flat(cr_);
  // An element's length counts its header and its points, so this steps from header to header.
  for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
    const cairo_path_data_t& d = path->data[i];
    switch (d.header.type) {
      case CAIRO_PATH_MOVE_TO:
        out.push_back({{{path->data[i + 1].point.x, path->data[i + 1].point.y}}, false});
        break;
      case CAIRO_PATH_LINE_TO:
        if (out.empty()) out.push_back({});
        out.back().points.push_back({path->data[i + 1].point.x, path->data[i + 1].point.y});
        break;
      case CAIRO_PATH_CLOSE_PATH:
        if (!out.empty()) out.back().closed = true;
        break;
      case CAIRO_PATH_CURVE_TO:  // a flat path has none
        break;
    }
  }
  cairo_path_destroy(path);
  cairo_new_path(cr_);
  return out;
}

// Resamples the path every unit or so and pushes the points sideways by a slow, seeded
// wave; a closed path overshoots its start the way a hand does.
Pen::Polyline Pen::Wobble(const Subpath& path, double amplitude) {
  Polyline pts = path.points;
  if (path.closed && !pts.empty()) pts.push_back(pts.front());
  // A lone point has no direction to bend. Cairo reports one after each closed subpath, and it
  // passes through unchanged.
  if (pts.size() < 2) return pts;
  const double phase1 = Unit() * 6.283, phase2 = Unit() * 6.283;
  const double f1 = 0.35 + Unit() * 0.25, f2 = 0.9 + Unit() * 0.5;
  // The weights add up to 1, so a point moves sideways by at most the amplitude.
  auto offset = [&](double t) { return amplitude * (0.7 * std::sin(t * f1 + phase1) + 0.3 * std::sin(t * f2 + phase2)); };
  Polyline out;
  double travelled = 0;
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    const Point a = pts[i], b = pts[i + 1];
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    // Avoids dividing by zero when two points coincide.
    if (len < 1e-9) continue;
    const double nx = -(b.y - a.y) / len, ny = (b.x - a.x) / len;
    // A length of 10 gives 8 steps of 1.25; short segments still get one.
    const int steps = std::max(1, static_cast<int>(len / 1.2));
    for (int s = 0; s < steps; ++s) {
      // Measuring t along the whole path carries the wave on across corners. The segment's end is
      // left to the next one, which starts there.
      const double u = static_cast<double>(s) / steps, t = travelled + u * len;
      out.push_back({a.x + (b.x - a.x) * u + nx * offset(t), a.y + (b.y - a.y) * u + ny * offset(t)});
    }
    travelled += len;
  }
  const Point last = pts.back();
  const Point before = pts[pts.size() - 2];
  const double len = std::max(1e-9, std::hypot(last.x - before.x, last.y - before.y));
  const double overshoot = path.closed ? 0.8 : 0.3;
  out.push_back({last.x + (last.x - before.x) / len * overshoot, last.y + (last.y - before.y) / len * overshoot});
  return out;
}

void Pen::Emit(const Polyline& points, bool close) {
  if (points.empty()) return;
  cairo_move_to(cr_, points.front().x, points.front().y);
  for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr_, points[i].x, points[i].y);
  if (close) cairo_close_path(cr_);
}

}  // namespace rv::art
