// The frame and both watermarks through the command line, on a RAW file made here.
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <ctime>
#include <string>
#include <vector>

#include "engine/image.h"
#include "support/bmp_fixture.h"
#include "support/dng_writer.h"
#include "support/files.h"
#include "support/run_process.h"

namespace rv {
namespace {

class OverlayEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    test::DngOptions options;
    options.width = 320;
    options.height = 240;
    options.red = options.green = options.blue = 0.5;  // a grey picture
    ASSERT_TRUE(test::WriteDng(dir_ / "Shot_7.dng", options));
  }

  // Converts the fixture at full size with `options`; the JPEG as loaded, or none.
  Image Convert(std::vector<std::string> options, int* exitCode = nullptr) {
    std::vector<std::string> args = {"-q", "-i", dir_ / "Shot_7.dng", "-o", dir_.path(), "--raw-load-as=24",
                                      "--jpg-quality=100"};
    args.insert(args.end(), options.begin(), options.end());
    const auto r = test::RunProcess(RV_VELINXCMD, args, {"DISPLAY=", "WAYLAND_DISPLAY="}, dir_.path());
    if (exitCode) *exitCode = r.exitCode;
    return Image(FreeImage_Load(FIF_JPEG, (dir_ / "Shot_7.jpg").c_str(), 0));
  }

  // The colour at (x, y) counted from the top-left corner.
  static RGBQUAD At(const Image& image, unsigned x, unsigned y) {
    RGBQUAD q{};
    FreeImage_GetPixelColor(image.get(), x, image.Height() - 1 - y, &q);
    return q;
  }

  test::ScratchDir dir_;
};

bool Near(const RGBQUAD& q, int r, int g, int b) {
  const auto close = [](int a, int b) { return a - b < 24 && b - a < 24; };
  return close(q.rgbRed, r) && close(q.rgbGreen, g) && close(q.rgbBlue, b);
}

TEST_F(OverlayEndToEnd, FrameBandsCoverTheEdges) {
  const Image image = Convert({"--fr-solid-left=30", "--fr-solid-left-color=FF0000", "--fr-solid-top=20",
                               "--fr-solid-top-color=0000FF"});
  ASSERT_TRUE(image);
  EXPECT_EQ(image.Width(), 320u);
  EXPECT_TRUE(Near(At(image, 5, 120), 255, 0, 0));   // left band
  EXPECT_TRUE(Near(At(image, 160, 5), 0, 0, 255));   // top band
  const RGBQUAD inside = At(image, 160, 120);
  EXPECT_FALSE(Near(inside, 255, 0, 0) || Near(inside, 0, 0, 255));
}

TEST_F(OverlayEndToEnd, TextWatermarkExpandsItsPlaceholders) {
  // An opaque green box in the top-left corner; row 12 lies in its top padding, above the text.
  const auto boxRight = [this](const std::string& text) {
    const Image image = Convert({"--wm-text=" + text, "--wm-font-size=20", "--wm-back-color=00FF00",
                                 "--wm-back-opacity=255", "--wm-text-padding=6", "--wm-text-position=TOPLEFT"});
    unsigned x = 10;
    while (image && x < image.Width() && Near(At(image, x, 12), 0, 255, 0)) ++x;
    return image ? x : 0u;
  };
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string expanded = "Shot_7 Shot_7 " + std::to_string(1900 + local.tm_year);
  const unsigned right = boxRight("%filename% %FILENAME% %yyyy%");
  EXPECT_GT(right, 100u);  // a box, not a speck
  EXPECT_EQ(right, boxRight(expanded));
  EXPECT_LT(right, boxRight("%filename% %FILENAME% %yyyy%+"));  // one more character is wider
}

TEST_F(OverlayEndToEnd, ImageWatermarkIsPlacedAtItsOffset) {
  FIBITMAP* logo = FreeImage_Allocate(40, 30, 24);
  RGBQUAD magenta{255, 0, 255, 0};  // blue, green, red
  FreeImage_FillBackground(logo, &magenta, 0);
  ASSERT_TRUE(FreeImage_Save(FIF_PNG, logo, (dir_ / "logo.png").c_str(), 0));
  FreeImage_Unload(logo);

  const Image image = Convert({"--wm-image=" + (dir_ / "logo.png"), "--wm-image-position=TOPLEFT",
                               "--wm-image-x-offset=50", "--wm-image-y-offset=40"});
  ASSERT_TRUE(image);
  EXPECT_TRUE(Near(At(image, 70, 55), 255, 0, 255));   // inside the logo
  EXPECT_FALSE(Near(At(image, 45, 55), 255, 0, 255));  // left of it
  EXPECT_FALSE(Near(At(image, 70, 75), 255, 0, 255));  // below it
}

// A V5 bitmap goes through the second loader; a file no loader reads stops the run in the
// settings check, so nothing is converted without its mark.
TEST_F(OverlayEndToEnd, WatermarkPicturesOnlyTheSecondLoaderReadsOrNoneReads) {
  ASSERT_TRUE(test::WriteFileBytes(dir_ / "logo.bmp", test::BmpV5(40, 30)));
  const Image image = Convert({"--wm-image=" + (dir_ / "logo.bmp"), "--wm-image-position=TOPLEFT",
                               "--wm-image-x-offset=0", "--wm-image-y-offset=0"});
  ASSERT_TRUE(image);
  EXPECT_TRUE(Near(At(image, 5, 15), 255, 0, 0));    // the opaque half
  EXPECT_FALSE(Near(At(image, 30, 15), 0, 0, 255));  // the transparent half shows the photo

  ASSERT_TRUE(test::WriteTextFile(dir_ / "notes.bmp", "not a picture at all"));
  const auto r = test::RunProcess(RV_VELINXCMD,
                                  {"-i", dir_ / "Shot_7.dng", "-o", dir_.path(), "--wm-image=" + (dir_ / "notes.bmp")},
                                  {"DISPLAY=", "WAYLAND_DISPLAY="}, dir_.path());
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(test::SplitLines(r.out).back(), "Error: Invalid watermark image");
}

// Beyond the drawing layer's 32767 pixels on a side, frame and text are both drawn.
TEST_F(OverlayEndToEnd, FrameAndTextOnAPictureWiderThanTheLayerLimit) {
  test::DngOptions options;
  options.width = 40000;
  options.height = 100;
  options.red = options.green = options.blue = 0.5;
  ASSERT_TRUE(test::WriteDng(dir_ / "Wide.dng", options));
  const auto r = test::RunProcess(RV_VELINXCMD,
                                  {"-q", "-i", dir_ / "Wide.dng", "-o", dir_.path(), "--raw-load-as=24",
                                   "--fr-solid-left=8", "--fr-solid-right=8", "--fr-solid-right-color=FF0000",
                                   "--fr-solid-top=8", "--fr-solid-bottom=8", "--wm-text=Rawvelin",
                                   "--wm-back-color=00FF00", "--wm-back-opacity=255", "--wm-text-padding=6"},
                                  {"DISPLAY=", "WAYLAND_DISPLAY="}, dir_.path());
  ASSERT_EQ(r.exitCode, 0) << r.out;
  const Image image(FreeImage_Load(FIF_JPEG, (dir_ / "Wide.jpg").c_str(), 0));
  ASSERT_TRUE(image);
  ASSERT_EQ(image.Width(), 40000u);
  EXPECT_TRUE(Near(At(image, 39996, 50), 255, 0, 0));  // the right band
  // The text's green box sits bottom right, inside the bands' default offsets.
  EXPECT_TRUE(Near(At(image, 39980, 80), 0, 255, 0));
  EXPECT_FALSE(Near(At(image, 20000, 50), 0, 255, 0));
}

TEST_F(OverlayEndToEnd, AnUnknownFontStopsTheRun) {
  int code = 0;
  EXPECT_FALSE(Convert({"--wm-text=x", "--wm-font=NoSuchFont"}, &code));
  EXPECT_EQ(code, 2);
}

}  // namespace
}  // namespace rv
