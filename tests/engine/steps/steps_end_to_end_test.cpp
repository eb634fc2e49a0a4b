// End to end: one option set per step family on a real RAW file,
// converted by the command-line program to JPEG.
#include <gtest/gtest.h>

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/image.h"
#include "support/files.h"
#include "support/run_process.h"

namespace rv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRawFile = "/usr/share/doc/rawtran/IMG_5952.CR2";

struct Converted {
  int exitCode = -1;
  std::string out;  // what the program printed
  Image image;      // the one JPEG it wrote, loaded
  std::size_t files = 0;  // how many JPEGs it wrote
};

// Runs velinxcmd on the CR2 with `options` into a fresh folder and loads the JPEG.
Converted Convert(const std::vector<std::string>& options) {
  test::ScratchDir dir;
  std::vector<std::string> args = {"-i", kRawFile, "-o", dir.path()};
  args.insert(args.end(), options.begin(), options.end());
  // A private configuration folder, and no display: a plain command-line run.
  const auto r = test::RunProcess(RV_VELINXCMD, args,
                                  {"XDG_CONFIG_HOME=" + dir.path(), "DISPLAY=", "WAYLAND_DISPLAY="}, dir.path());
  Converted c{r.exitCode, r.out, Image(), 0};
  std::vector<fs::path> jpegs;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    if (entry.path().extension() == ".jpg") jpegs.push_back(entry.path());
  c.files = jpegs.size();
  if (jpegs.size() == 1) c.image = Image(FreeImage_Load(FIF_JPEG, jpegs[0].c_str(), 0));
  return c;
}

// Luminance of a 24-bit pixel.
double Luma(const RGBQUAD& q) { return 0.299 * q.rgbRed + 0.587 * q.rgbGreen + 0.114 * q.rgbBlue; }

// Mean absolute luminance difference between a and b, with b read mirrored when asked.
double MeanDifference(const Image& a, const Image& b, bool mirrored = false) {
  const unsigned w = a.Width(), h = a.Height();
  double sum = 0;
  unsigned n = 0;
  for (unsigned y = 0; y < h; y += 3) {
    for (unsigned x = 0; x < w; x += 3) {
      RGBQUAD p{}, q{};
      FreeImage_GetPixelColor(a.get(), x, y, &p);
      FreeImage_GetPixelColor(b.get(), mirrored ? w - 1 - x : x, y, &q);
      sum += std::fabs(Luma(p) - Luma(q));
      ++n;
    }
  }
  return sum / n;
}

// Pearson correlation of the luminance of two images of the same size.
double LumaCorrelation(const Image& a, const Image& b) {
  double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
  unsigned n = 0;
  for (unsigned y = 0; y < a.Height(); y += 3) {
    for (unsigned x = 0; x < a.Width(); x += 3) {
      RGBQUAD p{}, q{};
      FreeImage_GetPixelColor(a.get(), x, y, &p);
      FreeImage_GetPixelColor(b.get(), x, y, &q);
      const double la = Luma(p), lb = Luma(q);
      sa += la, sb += lb, saa += la * la, sbb += lb * lb, sab += la * lb;
      ++n;
    }
  }
  const double cov = sab / n - (sa / n) * (sb / n);
  const double va = saa / n - (sa / n) * (sa / n), vb = sbb / n - (sb / n) * (sb / n);
  return cov / std::sqrt(va * vb);
}

// Largest difference between the colour channels of any pixel.
int MaxChannelSpread(const Image& img) {
  int spread = 0;
  for (unsigned y = 0; y < img.Height(); ++y) {
    for (unsigned x = 0; x < img.Width(); ++x) {
      RGBQUAD p{};
      FreeImage_GetPixelColor(img.get(), x, y, &p);
      const int hi = std::max({p.rgbRed, p.rgbGreen, p.rgbBlue});
      const int lo = std::min({p.rgbRed, p.rgbGreen, p.rgbBlue});
      spread = std::max(spread, hi - lo);
    }
  }
  return spread;
}

// Share of pixels whose luminance is near black or near white.
double TwoToneShare(const Image& img) {
  unsigned extreme = 0, n = 0;
  for (unsigned y = 0; y < img.Height(); y += 2) {
    for (unsigned x = 0; x < img.Width(); x += 2) {
      RGBQUAD p{};
      FreeImage_GetPixelColor(img.get(), x, y, &p);
      const double l = Luma(p);
      if (l < 48 || l > 207) ++extreme;
      ++n;
    }
  }
  return static_cast<double>(extreme) / n;
}

class StepsEndToEnd : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!fs::exists(kRawFile)) return;
    baseline_ = new Converted(Convert({}));
  }
  static void TearDownTestSuite() {
    delete baseline_;
    baseline_ = nullptr;
  }
  void SetUp() override {
    if (!fs::exists(kRawFile)) GTEST_SKIP() << kRawFile << " is not installed";
    ASSERT_NE(baseline_->out.find("Files converted: 1 of 1"), std::string::npos) << baseline_->out;
    ASSERT_TRUE(baseline_->image);
  }

  // Converts with the options and checks that one 24-bit JPEG came out.
  static Converted Run(const std::vector<std::string>& options) {
    Converted c = Convert(options);
    EXPECT_EQ(c.exitCode, 0) << c.out;
    EXPECT_NE(c.out.find("Files converted: 1 of 1"), std::string::npos) << c.out;
    EXPECT_TRUE(c.image);
    if (c.image) EXPECT_EQ(c.image.Bpp(), 24u);  // the JPEG depth follows the loaded depth
    return c;
  }

  static unsigned W() { return baseline_->image.Width(); }
  static unsigned H() { return baseline_->image.Height(); }

  static Converted* baseline_;
};

Converted* StepsEndToEnd::baseline_ = nullptr;

TEST_F(StepsEndToEnd, ToneMapping) {
  // The operators act on linear data: the camera look is a display rendering and has none.
  Converted linear = Run({"--raw-load-as=48HS", "--raw-tone-mapping=LINEAR", "--raw-look=NEUTRAL"});
  Converted drr = Run({"--raw-load-as=48HS", "--raw-tone-mapping=DRR", "--raw-look=NEUTRAL"});
  Converted camera = Run({"--raw-load-as=48HS", "--raw-tone-mapping=DRR"});
  ASSERT_TRUE(camera.image);
  EXPECT_GT(MeanDifference(camera.image, drr.image), 5.0);
  ASSERT_TRUE(linear.image && drr.image);
  EXPECT_EQ(drr.image.Width(), linear.image.Width());
  EXPECT_EQ(drr.image.Height(), linear.image.Height());
  EXPECT_GT(MeanDifference(drr.image, linear.image), 5.0);  // the operator changed the tones
}

TEST_F(StepsEndToEnd, ColourAdjustment) {
  Converted c = Run({"--brightness=20", "--contrast=10", "--gamma=1.5", "--invert"});
  ASSERT_TRUE(c.image);
  EXPECT_EQ(c.image.Width(), W());
  EXPECT_EQ(c.image.Height(), H());
  // Brightness, contrast and gamma keep the order of the tones; the inversion turns it round.
  EXPECT_LT(LumaCorrelation(c.image, baseline_->image), -0.8);
  Converted plain = Run({"--invert"});
  ASSERT_TRUE(plain.image);
  EXPECT_GT(MeanDifference(c.image, plain.image), 5.0);  // the other three did something too
}

TEST_F(StepsEndToEnd, Greyscale) {
  Converted c = Run({"--greyscale"});
  ASSERT_TRUE(c.image);
  EXPECT_EQ(c.image.Width(), W());
  EXPECT_EQ(c.image.Height(), H());
  EXPECT_GT(MaxChannelSpread(baseline_->image), 40);
  EXPECT_LE(MaxChannelSpread(c.image), 4);
}

TEST_F(StepsEndToEnd, Threshold) {
  Converted c = Run({"--threshold=128"});
  ASSERT_TRUE(c.image);
  EXPECT_EQ(c.image.Width(), W());
  EXPECT_EQ(c.image.Height(), H());
  EXPECT_GT(TwoToneShare(c.image), 0.9);
  EXPECT_LT(TwoToneShare(baseline_->image), 0.6);
}

TEST_F(StepsEndToEnd, Dithering) {
  Converted c = Run({"--dither=BAYER8"});
  ASSERT_TRUE(c.image);
  EXPECT_EQ(c.image.Width(), W());
  EXPECT_EQ(c.image.Height(), H());
  EXPECT_GT(TwoToneShare(c.image), 0.9);
  EXPECT_LT(TwoToneShare(baseline_->image), 0.6);
}

TEST_F(StepsEndToEnd, Rotation) {
  Converted c = Run({"--rotation=90"});
  ASSERT_TRUE(c.image);
  EXPECT_EQ(c.image.Width(), H());
  EXPECT_EQ(c.image.Height(), W());
}

TEST_F(StepsEndToEnd, Resizing) {
  Converted c = Run({"--width=50", "--width-unit=PERCENT", "--height=50", "--height-unit=PERCENT"});
  ASSERT_TRUE(c.image);
  EXPECT_EQ(c.image.Width(), static_cast<unsigned>(std::lround(W() / 2.0)));
  EXPECT_EQ(c.image.Height(), static_cast<unsigned>(std::lround(H() / 2.0)));
}

TEST_F(StepsEndToEnd, Flipping) {
  Converted c = Run({"--flip-horizontal"});
  ASSERT_TRUE(c.image);
  ASSERT_EQ(c.image.Width(), W());
  ASSERT_EQ(c.image.Height(), H());
  const double mirrored = MeanDifference(c.image, baseline_->image, true);
  const double straight = MeanDifference(c.image, baseline_->image, false);
  EXPECT_LT(mirrored, 2.0);
  EXPECT_GT(straight, 4 * mirrored);
}

// Values the command line lets through: the steps either do nothing or make the
// file fail cleanly; the program always gets to its last line.
TEST_F(StepsEndToEnd, OddValues) {
  struct Case {
    std::vector<std::string> options;
    bool converted;
    unsigned w, h;  // when converted
  };
  const Case cases[] = {
      {{"--rotation=-90"}, true, W(), H()},  // only 1 to 359 rotate
      {{"--rotation=720"}, true, W(), H()},
      {{"--rotation=360"}, true, W(), H()},
      {{"--width=-5", "--height=5"}, true, W(), H()},
      {{"--width=100000", "--height=100000"}, false, 0, 0},  // refused before allocating
      {{"--width=100000", "--height=100000", "--keep-aspect-ratio"}, false, 0, 0},
      {{"--brightness=100", "--contrast=-100"}, true, W(), H()},
  };
  for (const auto& c : cases) {
    std::string label;
    for (const auto& o : c.options) label += o + " ";
    SCOPED_TRACE(label);
    Converted r = Convert(c.options);
    if (c.converted) {
      EXPECT_EQ(r.exitCode, 0) << r.out;
      EXPECT_NE(r.out.find("Files converted: 1 of 1"), std::string::npos) << r.out;
      ASSERT_TRUE(r.image);
      EXPECT_EQ(r.image.Width(), c.w);
      EXPECT_EQ(r.image.Height(), c.h);
    } else {
      EXPECT_NE(r.out.find("Conversion stopped"), std::string::npos) << r.out;
      EXPECT_EQ(r.files, 0u);
    }
  }
}

}  // namespace
}  // namespace rv
