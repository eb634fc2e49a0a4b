// The camera look's figures on real files: for each RAW file, the mean CIE76 distance of
// the neutral and the camera rendering to the file's embedded preview (whole frames
// resized to the preview's size; the preview's picture area placed on the rendering; both
// again at 256 pixels on the long side; whole frames once more with the rendering cut to the
// crop the preview shows, which leaves out what the two crops' difference costs; placed
// again with both blurred by a 3 x 3 box, which leaves out what fine detail costs; placed
// with the rendering's 3 x 3 means swapped for the preview's, which leaves only what the
// rendering's fine detail costs), the high-pass detail correlation of the camera rendering
// with the neutral one, and the fit's and the full rendering's time.
//
//   bench_look_measure [--global] FILE...     --global: curves and matrix only, no grid
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/load/look/camera_look.h"
#include "engine/load/raw_render.h"
#include "support/look_measure.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace rv;
  FreeImage_Initialise();
  look::FitOptions options;
  std::string dump;  // a folder for the preview and both renderings as PNG
  std::printf("%-28s %-8s %7s %7s %7s %7s %7s %7s %7s %7s %7s %7s\n", "file", "look", "frame", "placed", "frame256",
              "placed256", "cropfr", "blurred", "owncol", "detail", "fit_s", "apply_s");
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--global") == 0) {
      options.local = false;
      continue;
    }
    if (std::strncmp(argv[i], "--dump=", 7) == 0) {
      dump = argv[i] + 7;
      continue;
    }
    const std::string path = argv[i];
    const char* name = std::strrchr(argv[i], '/') ? std::strrchr(argv[i], '/') + 1 : argv[i];
    Image linear(FreeImage_Load(FIF_RAW, path.c_str(), RAW_DEFAULT));
    if (!linear || FreeImage_GetImageType(linear.get()) != FIT_RGB16) {
      std::printf("%-28s no 48-bit decode\n", name);
      continue;
    }
    const uint32_t white = AutoWhiteLevel(linear.get());
    static DisplayCurve curve;
    BuildDisplayCurve(white, curve);
    const Image neutral = MapToDisplay(linear.get(), curve);
    std::string note;
    const look::Rgb8Picture preview = ReadLookPreview(path, note);
    if (preview.width == 0) {
      std::printf("%-28s %s\n", name, note.c_str());
      continue;
    }
    const auto print = [&](const char* look, FIBITMAP* image, double detail, double fit, double apply) {
      const test::LookDistances d = test::MeasureLook(image, preview);
      std::printf("%-28s %-8s %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f %7.2f %7.3f %7.3f %7.3f\n", name, look, d.frame,
                  d.placed, d.frame256, d.placed256, d.cropFrame, d.placedBlurred, d.placedOwnColours, detail, fit, apply);
    };
    print("neutral", neutral.get(), 1, 0, 0);
    // As the conversion does: the preview decoded small, then the fit.
    // The fastest of five, on a shared machine.
    double fitTime = 1e9;
    look::Rgb8Picture small;
    look::LookFit fit;
    for (int round = 0; round < 5; ++round) {
      const auto start = std::chrono::steady_clock::now();
      small = ReadLookPreview(path, note, look::kFitSide);
      fit = FitLook(linear.get(), white, small, options);
      fitTime = std::min(fitTime, Seconds(start));
    }
    if (!fit.ok) {
      std::printf("%-28s camera   neutral kept: %s (residual %.2f, neutral %.2f, match %.3f)\n", name,
                  fit.reason.c_str(), fit.residual, fit.neutral, fit.match);
      continue;
    }
    {
      // One thread over every row, into a scratch row: the pass's own cost per pixel.
      look::CameraLook one = fit.look;
      const unsigned w = FreeImage_GetWidth(linear.get()), h = FreeImage_GetHeight(linear.get());
      one.Prepare(w, h);
      std::vector<uint16_t> row(size_t{w} * 3);
      const auto begin = std::chrono::steady_clock::now();
      for (unsigned y = 0; y < h; ++y)
        one.MapRow16(reinterpret_cast<const uint16_t*>(FreeImage_GetScanLine(linear.get(), static_cast<int>(y))), y,
                     row.data());
      const double sixteen = Seconds(begin) * 1e9 / (double(w) * h);
      // The 24-bit output's pass, in the byte order of the bitmaps it writes.
      std::vector<uint8_t> line(size_t{w} * 3);
      const auto begin8 = std::chrono::steady_clock::now();
      for (unsigned y = 0; y < h; ++y)
        one.MapRow8(reinterpret_cast<const uint16_t*>(FreeImage_GetScanLine(linear.get(), static_cast<int>(y))), y,
                    line.data(), FI_RGBA_RED, FI_RGBA_GREEN, FI_RGBA_BLUE, 3);
      std::printf("%-28s   pass: %.1f ns a pixel on one thread to 16 bits, %.1f to 8 bits\n", name, sixteen,
                  Seconds(begin8) * 1e9 / (double(w) * h));
    }
    const auto start = std::chrono::steady_clock::now();
    // In place on the decode, as the conversion does.
    const Image camera = MapToDisplay(linear.get(), curve, RowLook(std::move(fit.look), linear.get()).get());
    const double applyTime = Seconds(start);
    if (!dump.empty()) {
      const std::string base = dump + "/" + name;
      FreeImage_Save(FIF_PNG, test::ToBitmap(preview).get(), (base + ".preview.png").c_str());
      FreeImage_Save(FIF_PNG, neutral.get(), (base + ".neutral.png").c_str());
      FreeImage_Save(FIF_PNG, camera.get(), (base + ".camera.png").c_str());
    }
    print(options.local ? "camera" : "global", camera.get(), test::DetailCorrelation(camera.get(), neutral.get()),
          fitTime, applyTime);
    std::printf("%-28s   fit: preview %ux%u decoded at %ux%u, area %ux%u at %u,%u, reduced /%u, %u samples, match %.3f, "
                "residual %.2f (neutral %.2f), placement %.1f,%.1f x %.3f,%.3f\n",
                name, preview.width, preview.height, small.width, small.height, fit.area.Width(), fit.area.Height(), fit.area.left, fit.area.top,
                fit.reduction, fit.samples, fit.match, fit.residual, fit.neutral, fit.placement.x0, fit.placement.y0,
                fit.placement.sx, fit.placement.sy);
  }
  FreeImage_DeInitialise();
  return 0;
}
