// The drawing module seen from the core: the frame and the watermarks are drawn by
// libvelinx-draw.so, loaded only when something is drawn; velinxcmd links no drawing library.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/image.h"
#include "naming/placeholder_values.h"
#include "engine/steps/steps.h"
#include "settings/settings.h"
#include "support/dng_writer.h"
#include "support/files.h"
#include "support/run_process.h"

namespace rv {
namespace {

namespace fs = std::filesystem;

Settings Defaults() {
  Settings s;
  ResetSettings(s, true);
  return s;
}

// Top-down pixel of a 24-bit image as 0xRRGGBB.
uint32_t Rgb(const Image& image, unsigned x, unsigned y) {
  RGBQUAD q{};
  // FreeImage counts rows from the bottom, so y = 1 in a picture 30 rows high reads row 28. If the
  // call fails, q keeps its zeros and the pixel reads as black.
  FreeImage_GetPixelColor(image.get(), x, image.Height() - 1 - y, &q);
  return uint32_t{q.rgbRed} << 16 | uint32_t{q.rgbGreen} << 8 | q.rgbBlue;
}

Image Solid(unsigned w, unsigned h, unsigned bpp, uint32_t rgb) {
  Image image(FreeImage_Allocate(static_cast<int>(w), static_cast<int>(h), static_cast<int>(bpp)));
  // RGBQUAD is ordered blue, green, red, and each cast keeps the low byte: 0xFF8000 gives blue 00,
  // green 80, red FF. The fourth byte makes a 32-bit picture opaque.
  RGBQUAD q{static_cast<BYTE>(rgb), static_cast<BYTE>(rgb >> 8), static_cast<BYTE>(rgb >> 16), 255};
  for (unsigned y = 0; y < h; ++y)
    for (unsigned x = 0; x < w; ++x) FreeImage_SetPixelColor(image.get(), x, y, &q);
  return image;
}

// Compares colour only: alpha and bit depth are ignored. A missing picture equals nothing, not
// even another missing one, so two failed steps cannot pass for a match.
bool SamePixels(const Image& a, const Image& b) {
  if (!a || !b || a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (unsigned y = 0; y < a.Height(); ++y)
    for (unsigned x = 0; x < a.Width(); ++x)
      if (Rgb(a, x, y) != Rgb(b, x, y)) return false;
  return true;
}

bool ModuleLoaded() {
  // RTLD_NOLOAD returns a handle only when the module is already in the process, so asking does
  // not load it. A handle that is returned adds a reference, which dlclose gives back.
  void* module = dlopen(RV_DRAW_MODULE, RTLD_LAZY | RTLD_NOLOAD);
  if (module) dlclose(module);
  return module != nullptr;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(OverlayModule, FrameThroughTheCoreLoadsTheModuleAndDraws) {
  Settings s = Defaults();
  s.DoFrame = 1;
  // Bands of 4 on a 40x30 picture cover columns 0-3 and 36-39 and rows 0-3 and 26-29. Each probe
  // below lies in one band, clear of the corners where two meet, and the four colours differ so
  // that swapped sides would show.
  s.SolidLeft = s.SolidRight = s.SolidTop = s.SolidBottom = 4;
  s.SolidTopColor = "FF0000";
  s.SolidRightColor = "00FF00";
  s.SolidBottomColor = "FFFF00";
  s.SolidLeftColor = "0000FF";
  s.SolidOpacity = 255;
  const Image out = FrameStep(Solid(40, 30, 24, 0xFFFFFF), 40, 30, s);
  ASSERT_TRUE(out);
  EXPECT_EQ(out.Bpp(), 24u);
  EXPECT_EQ(Rgb(out, 20, 1), 0xFF0000u);   // top band
  EXPECT_EQ(Rgb(out, 38, 15), 0x00FF00u);  // right band
  EXPECT_EQ(Rgb(out, 20, 28), 0xFFFF00u);  // bottom band
  EXPECT_EQ(Rgb(out, 1, 15), 0x0000FFu);   // left band
  EXPECT_EQ(Rgb(out, 20, 15), 0xFFFFFFu);  // the picture inside
  EXPECT_TRUE(ModuleLoaded());
}

TEST(OverlayModule, WatermarkThroughTheCoreExpandsTheCallersValues) {
  PlaceholderValues names;
  Settings s = Defaults();
  s.DoWatermark = 1;
  s.BackOpacity = 255;
  // The font is loaded before the first text is drawn and serves all three marks until
  // FreeWatermarkFont.
  ASSERT_TRUE(LoadWatermarkFont(s));
  EXPECT_TRUE(WatermarkFontLoaded());
  // Both captures are by reference, so a change to names.InputFile takes effect at the next call.
  // Every mark starts from a fresh grey picture.
  const auto mark = [&s, &names](const char* text) {
    s.WatermarkText = text;
    return WatermarkStep(Solid(240, 80, 24, 0x808080), 240, 80, s, names);
  };
  names.InputFile = "/photos/Beach.cr2";
  const Image expanded = mark("%filename%");
  const Image literal = mark("Beach");
  names.InputFile = "/photos/Mountain.cr2";
  const Image other = mark("%filename%");
  // Freed before the ASSERT below, which would leave the test at once and keep the font loaded for
  // later tests in this process.
  FreeWatermarkFont();
  EXPECT_FALSE(WatermarkFontLoaded());
  ASSERT_TRUE(expanded && literal && other);
  // Without this check the next one could pass with nothing drawn, since two unmarked pictures are
  // also equal.
  EXPECT_FALSE(SamePixels(expanded, Solid(240, 80, 24, 0x808080)));
  EXPECT_TRUE(SamePixels(expanded, literal));
  EXPECT_FALSE(SamePixels(expanded, other));
}

// In a fresh process: steps that draw nothing, and the font calls that need no font, leave
// the module unloaded.
TEST(OverlayModule, NothingDrawnLoadsNothing) {
  // The threadsafe style runs the test program again for the child. A plain fork would inherit the
  // drawing module if an earlier test had loaded it, and the check would fail for the wrong
  // reason.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Getting the same FIBITMAP pointer back shows that neither step replaced the picture. The child
  // exits with 0 only if that holds and the module is absent; _Exit leaves without running static
  // destructors.
  EXPECT_EXIT(
      {
        Settings s = Defaults();
        s.DoFrame = 0;
        s.DoWatermark = 0;
        Image image = Solid(8, 6, 32, 0x123456);
        FIBITMAP* const bitmap = image.get();
        image = FrameStep(std::move(image), 8, 6, s);
        image = WatermarkStep(std::move(image), 8, 6, s, PlaceholderValues{});
        FreeWatermarkFont();
        const bool untouched = image.get() == bitmap && image.Bpp() == 32 && !WatermarkFontLoaded();
        std::_Exit(untouched && !ModuleLoaded() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(OverlayModule, VelinxcmdNeedsNoDrawingLibrary) {
  const char* readelf = "/usr/bin/readelf";
  if (!test::FileExists(readelf)) GTEST_SKIP() << "no readelf here";
  // The dynamic section lists direct dependencies only; what those libraries pull in themselves is
  // not seen here.
  const test::ProcessResult dynamic = test::RunProcess(readelf, {"-d", RV_VELINXCMD});
  ASSERT_EQ(dynamic.exitCode, 0);
  std::vector<std::string> needed;
  for (const std::string& line : test::SplitLines(dynamic.out))
    if (line.find("(NEEDED)") != std::string::npos) needed.push_back(line);
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(needed.empty());
  // A library that must be present shows that the names are really being matched in readelf's
  // output.
  bool exiv2 = false;
  for (const std::string& line : needed) {
    exiv2 = exiv2 || line.find("libexiv2") != std::string::npos;
    // FreeImage too is loaded on first use, not at start.
    for (const char* library :
         {"cairo", "pango", "fontconfig", "harfbuzz", "libX11", "libxcb", "libgio", "libfreeimage"})
      EXPECT_EQ(line.find(library), std::string::npos) << line;
  }
  EXPECT_TRUE(exiv2);
}

// The dynamic loader's own record of what a conversion loads.
std::string LoadedFiles(const test::ScratchDir& dir, const std::string& input, const std::vector<std::string>& options) {
  std::vector<std::string> args = {"-q", "-i", input, "-o", dir / "out"};
  args.insert(args.end(), options.begin(), options.end());
  // Records of an earlier run in the same folder go first, or their libraries would be counted for
  // this run.
  for (const auto& entry : fs::directory_iterator(dir.path()))
    if (entry.path().filename().string().starts_with("ld.")) fs::remove(entry.path());
  // The loader adds the process id to LD_DEBUG_OUTPUT, giving names such as ld.1234, so the
  // records are found by prefix and joined. XDG_CONFIG_HOME points at the scratch folder to keep
  // personal settings out of the run.
  const test::ProcessResult run = test::RunProcess(
      RV_VELINXCMD, args,
      {"LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + (dir / "ld"), "XDG_CONFIG_HOME=" + dir.path(), "DISPLAY=",
       "WAYLAND_DISPLAY="},
      dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.out;
  std::string log;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    if (entry.path().filename().string().starts_with("ld.")) log += ReadAll(entry.path());
  return log;
}

// dir/photo.dng, a small DNG with a JPEG preview, and the folder dir/out.
bool WritePhoto(const test::ScratchDir& dir) {
  fs::create_directory(dir / "out");
  test::DngOptions options;
  options.withPreview = true;
  return test::WriteDng(dir / "photo.dng", options);
}

TEST(OverlayModule, OnlyAConversionThatDrawsLoadsTheModule) {
  test::ScratchDir dir;
  ASSERT_TRUE(WritePhoto(dir));

  const std::string plain = LoadedFiles(dir, dir / "photo.dng", {});
  // The absence checks that follow would all succeed on an empty log, so the record must first be
  // shown to exist.
  ASSERT_NE(plain.find("file="), std::string::npos) << "the loader wrote no record";
  EXPECT_EQ(plain.find("libvelinx-draw.so"), std::string::npos);
  EXPECT_EQ(plain.find("libcairo"), std::string::npos);
  EXPECT_EQ(plain.find("libpango"), std::string::npos);
  EXPECT_TRUE(test::FileExists(dir / "out/photo.jpg"));

  // Removed so that the file check at the end proves the framed run wrote its own output.
  fs::remove(dir / "out/photo.jpg");
  const std::string framed = LoadedFiles(dir, dir / "photo.dng", {"--fr-solid-left=3"});
  EXPECT_NE(framed.find("libvelinx-draw.so"), std::string::npos);
  EXPECT_NE(framed.find("libcairo"), std::string::npos);
  EXPECT_TRUE(test::FileExists(dir / "out/photo.jpg"));
}

// A copied preview needs no decoder: FreeImage and its libraries stay unloaded until a run
// decodes or encodes.
TEST(OverlayModule, OnlyARunThatDecodesLoadsFreeImage) {
  test::ScratchDir dir;
  ASSERT_TRUE(WritePhoto(dir));

  const std::string copied = LoadedFiles(dir, dir / "photo.dng", {"--preview-copy"});
  ASSERT_NE(copied.find("file="), std::string::npos) << "the loader wrote no record";
  EXPECT_EQ(copied.find("libfreeimage"), std::string::npos);
  EXPECT_TRUE(test::FileExists(dir / "out/photo.jpg"));

  fs::remove(dir / "out/photo.jpg");
  // Asking for a 24-bit RAW load forces a decode of the same photo, which shows that the absence
  // above came from copying the preview.
  const std::string decoded = LoadedFiles(dir, dir / "photo.dng", {"--raw-load-as=24"});
  EXPECT_NE(decoded.find("libfreeimage"), std::string::npos);
  EXPECT_TRUE(test::FileExists(dir / "out/photo.jpg"));
}

// Without the module a frame cannot be drawn: the file fails, and one line says why.
TEST(OverlayModule, AMissingModuleFailsTheFileWithOneLine) {
  test::ScratchDir dir;
  fs::create_directories(dir / "out");
  fs::create_directories(dir / "prefix/bin");
  const std::string program = dir / "prefix/bin/velinxcmd";
  // The program runs from a prefix in which this test puts nothing else, so no drawing module lies
  // near it.
  fs::copy_file(RV_VELINXCMD, program);
  test::DngOptions options;
  options.withPreview = true;
  ASSERT_TRUE(test::WriteDng(dir / "photo.dng", options));

  // After -c and its script, sh takes the next argument as $0, here the program, and the rest as
  // "$@". The script joins the error stream to the output that is searched below, and exec makes
  // the exit code the program's own.
  const test::ProcessResult run = test::RunProcess(
      "/bin/sh",
      {"-c", "exec \"$0\" \"$@\" 2>&1", program, "-q", "-i", dir / "photo.dng", "-o", dir / "out",
       "--fr-solid-left=3"},
      {"XDG_CONFIG_HOME=" + dir.path(), "DISPLAY=", "WAYLAND_DISPLAY="}, dir.path());
  EXPECT_NE(run.exitCode, 0);
  // Lines are counted rather than merely found, because a repeated report is a failure too.
  int reports = 0;
  for (const std::string& line : test::SplitLines(run.out))
    if (line.find("velinxcmd: cannot load the drawing module: ") != std::string::npos) {
      ++reports;
      EXPECT_NE(line.find("libvelinx-draw.so"), std::string::npos) << line;
    }
  EXPECT_EQ(reports, 1) << run.out;
  EXPECT_FALSE(test::FileExists(dir / "out/photo.jpg"));
}

}  // namespace
}  // namespace rv
