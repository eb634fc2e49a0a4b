#pragma once
// Drawing surfaces and the two looks of the product's pictures: the clean built-in set and
// the hand-drawn default theme. Every glyph is drawn once, on a 16-unit square, and the pen
// decides how its paths look.
#include <cairo.h>

#include <memory>
#include <random>
#include <vector>

namespace rv::art {

// Colours by role, so both looks share one drawing of every glyph.
enum class Ink { Paper, Folder, FolderBack, Blue, Green, Red, Grey, Gold, Wood, Sky, Mark };

enum class Look { Clean, Sketch };

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// A cleared image surface with its context; alpha off gives 24-bit pictures.
class Canvas {
 public:
  Canvas(int width, int height, bool alpha);
  cairo_t* cr() const { return cr_.get(); }
  std::vector<unsigned char> Png() const;

 private:
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface_;
  std::unique_ptr<cairo_t, ContextDeleter> cr_;
};

// Paints the current path of a context and clears it.
class Pen {
 public:
  Pen(cairo_t* cr, Look look, unsigned seed);
  cairo_t* cr() const { return cr_; }

  // Filled with the ink and outlined (outline width in units; 0 for none).
  void Shape(Ink ink, double outline = 1.0);
  // Stroked in the ink's line colour.
  void Line(Ink ink, double width);

 private:
  struct Point {
    double x, y;
  };
  using Polyline = std::vector<Point>;
  struct Subpath {
    Polyline points;
    bool closed = false;
  };

  std::vector<Subpath> TakeFlatPath();
  Polyline Wobble(const Subpath& path, double amplitude);
  void Emit(const Polyline& points, bool close);
  void StrokeSketch(const std::vector<Subpath>& paths, double width, double r, double g, double b);
  double Unit();

  cairo_t* cr_;
  Look look_;
  std::mt19937 random_;
};

}  // namespace rv::art
