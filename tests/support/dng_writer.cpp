/*
 * Builds a small little-endian DNG in memory for tests and writes it to disk. Without a preview,
 * IFD0 describes the raw samples itself; with one, IFD0 describes a JPEG and points to a second
 * IFD holding the raw image. Tags are filled twice, first with zero offsets so that the IFD sizes
 * are known, then with the real positions. Exif and GPS data go at the very end, and their offsets
 * are patched into the IFD0 already written.
 */
#include "support/dng_writer.h"

#include "support/files.h"
#include "support/jpeg_fixture.h"

namespace rv::test {
namespace {

// One 16-bit sample per pixel, RGGB sites, a horizontal ramp of the channel levels.
Bytes CfaSamples(const DngOptions& o) {
  const double white = (1 << o.bits) - 1;
  Bytes samples;
  samples.reserve(size_t{o.width} * o.height * 2);
  for (unsigned y = 0; y < o.height; ++y) {
    for (unsigned x = 0; x < o.width; ++x) {
      const bool evenRow = y % 2 == 0, evenCol = x % 2 == 0;
      const double level = evenRow && evenCol ? o.red : (!evenRow && !evenCol ? o.blue : o.green);
      // The ramp runs from 0.5 at the left edge to 1.0 at the right; a width of 1 divides by 1
      // instead of 0 and gives 0.5.
      const double ramp = o.ramp ? 0.5 + 0.5 * x / (o.width > 1 ? o.width - 1 : 1) : 1.0;
      // Adding 0.5 rounds to nearest: with 14 bits and level 0.5, the leftmost sample is 0.5 * 0.5
      // * 16383 + 0.5, stored as 4096. Levels must stay within 0 to 1 to fit the white level.
      PutU16(samples, static_cast<uint16_t>(level * ramp * white + 0.5));
    }
  }
  return samples;
}

void CameraTags(TiffIfd& ifd, const DngOptions& o) {
  ifd.Ascii(0x010F, o.make);
  ifd.Ascii(0x0110, o.model);
  if (o.orientation) ifd.Short(0x0112, {static_cast<uint16_t>(o.orientation)});
  if (!o.artist.empty()) ifd.Ascii(0x013B, o.artist);
  // The entry must exist before the IFD is measured and written, because PatchLong only overwrites
  // entries it finds.
  if (o.withShotTags) ifd.Long(0x8769, {0});  // pointers patched once the IFDs have their place (AppendShotTags)
  if (!o.iccProfile.empty()) ifd.Undefined(0x8773, o.iccProfile);
  if (o.withShotTags) ifd.Long(0x8825, {0});
  if (!o.dngTags) return;
  ifd.Byte(0xC612, {1, 4, 0, 0});  // DNGVersion
  ifd.Byte(0xC613, {1, 1, 0, 0});  // DNGBackwardVersion
  ifd.Ascii(0xC614, o.make + " " + o.model);
  // ColorMatrix1 (XYZ to camera): the sRGB matrix, so the camera is an sRGB camera.
  ifd.Rational(0xC621, {{32406, 10000}, {-15372, 10000}, {-4986, 10000},
                        {-9689, 10000}, {18758, 10000}, {415, 10000},
                        {557, 10000}, {-2040, 10000}, {10570, 10000}}, true);
  ifd.Short(0xC65A, {21});                                    // CalibrationIlluminant1: D65
  ifd.Rational(0xC628, {{1, 1}, {1, 1}, {1, 1}}, false);     // AsShotNeutral
}

void CfaTags(TiffIfd& ifd, const DngOptions& o, size_t dataAt, size_t dataSize) {
  ifd.Long(0x00FE, {0});  // NewSubFileType: the main image
  ifd.Long(0x0100, {o.width});
  ifd.Long(0x0101, {o.height});
  // Samples take 16 bits whatever o.bits is; the real range shows only in WhiteLevel, 4095 for 12
  // bits.
  ifd.Short(0x0102, {16});
  ifd.Short(0x0103, {o.compression});
  ifd.Short(0x0106, {32803});  // CFA
  ifd.Long(0x0111, {static_cast<uint32_t>(dataAt)});
  ifd.Short(0x0115, {1});
  ifd.Long(0x0116, {o.height});
  ifd.Long(0x0117, {static_cast<uint32_t>(dataSize)});
  ifd.Short(0x011C, {1});
  ifd.Short(0x828D, {2, 2});       // CFARepeatPatternDim
  ifd.Byte(0x828E, {0, 1, 1, 2});  // CFAPattern: RGGB
  ifd.Short(0xC61A, {0});          // BlackLevel
  ifd.Long(0xC61D, {static_cast<uint32_t>((1 << o.bits) - 1)});  // WhiteLevel
}

// Called once with zero offsets and once with real ones; both calls give each tag the same number
// of values, so the size measured in between stays right.
void PreviewTags(TiffIfd& ifd, const DngOptions& o, size_t jpegAt, size_t jpegSize, size_t subIfdAt) {
  ifd.Long(0x00FE, {1});  // NewSubFileType: reduced-resolution preview
  ifd.Long(0x0100, {o.previewWidth});
  ifd.Long(0x0101, {o.previewHeight});
  ifd.Short(0x0102, {8, 8, 8});
  ifd.Short(0x0103, {o.previewCompression});
  ifd.Short(0x0106, {6});  // YCbCr
  std::vector<uint32_t> offsets{static_cast<uint32_t>(jpegAt)}, lengths{static_cast<uint32_t>(jpegSize)};
  if (!o.previewStripLengths.empty()) {
    offsets.clear(), lengths = o.previewStripLengths;
    uint32_t at = static_cast<uint32_t>(jpegAt);
    // Strips lie back to back: a JPEG at 1000 with lengths 300 and 200 gets offsets 1000 and 1300.
    // The lengths are not checked against jpegSize.
    for (const uint32_t length : lengths) offsets.push_back(at), at += length;
  }
  ifd.Long(0x0111, offsets);
  ifd.Short(0x0115, {3});
  ifd.Long(0x0116, {o.previewHeight});
  ifd.Long(0x0117, lengths);
  ifd.Short(0x011C, {1});
  ifd.Long(0x014A, {static_cast<uint32_t>(subIfdAt)});
}

void Append(Bytes& out, const Bytes& data) {
  out.insert(out.end(), data.begin(), data.end());
  // Padding to an even length keeps the next block on a word boundary, as TIFF offsets require.
  if (out.size() % 2) out.push_back(0);
}

// Sets the value of a LONG entry of the IFD written at ifdAt.
void PatchLong(Bytes& out, uint32_t ifdAt, uint16_t tag, uint32_t value) {
  const unsigned count = out[ifdAt] | out[ifdAt + 1] << 8;
  for (unsigned i = 0; i < count; ++i) {
    // Entries are 12 bytes after a 2-byte count, with the value in the last four; in the IFD at 8,
    // the second entry starts at 22 and its value at 30.
    const size_t entry = ifdAt + 2 + 12 * i;
    if ((out[entry] | out[entry + 1] << 8) != tag) continue;
    for (int b = 0; b < 4; ++b) out[entry + 8 + b] = static_cast<uint8_t>(value >> (8 * b));
  }
}

// The Exif and GPS IFDs at the end of the file, linked from IFD0 (at offset 8).
void AppendShotTags(Bytes& out, const ShotTags& t) {
  TiffIfd exif, gps;
  exif.Rational(0x829A, {{static_cast<int32_t>(t.exposureNum), static_cast<int32_t>(t.exposureDen)}}, false);
  exif.Rational(0x829D, {{static_cast<int32_t>(t.fNumberNum), static_cast<int32_t>(t.fNumberDen)}}, false);
  exif.Short(0x8827, {t.iso});
  exif.Ascii(0x9003, t.dateTimeOriginal);
  exif.Rational(0x920A, {{static_cast<int32_t>(t.focalLength), 1}}, false);
  exif.Ascii(0xA434, t.lensModel);
  if (t.makerNoteBytes) exif.Undefined(0x927C, std::vector<uint8_t>(t.makerNoteBytes, 0x5A));
  gps.Byte(0x0000, {2, 3, 0, 0});  // GPSVersionID
  gps.Ascii(0x0001, std::string(1, t.latitudeRef));
  gps.Rational(0x0002, {{static_cast<int32_t>(t.latitude[0]), 1}, {static_cast<int32_t>(t.latitude[1]), 1},
                        {static_cast<int32_t>(t.latitude[2]), 1}}, false);
  gps.Ascii(0x0003, std::string(1, t.longitudeRef));
  gps.Rational(0x0004, {{static_cast<int32_t>(t.longitude[0]), 1}, {static_cast<int32_t>(t.longitude[1]), 1},
                        {static_cast<int32_t>(t.longitude[2]), 1}}, false);
  // This must run after IFD0 and the image data are in place, since both offsets come from the
  // current end of the file.
  if (out.size() % 2) out.push_back(0);
  const auto exifAt = static_cast<uint32_t>(out.size());
  exif.Write(out, exifAt);
  const auto gpsAt = static_cast<uint32_t>(out.size());
  gps.Write(out, gpsAt);
  PatchLong(out, 8, 0x8769, exifAt);
  PatchLong(out, 8, 0x8825, gpsAt);
}

}  // namespace

Bytes BuildDng(const DngOptions& o) {
  // Given rawData replaces the generated samples and is stored as it is, so o.compression has to
  // match it.
  const Bytes cfa = o.rawData.empty() ? CfaSamples(o) : o.rawData;
  Bytes out = {'I', 'I', 42, 0};
  PutU32(out, 8);
  if (!o.withPreview) {
    TiffIfd raw;
    CameraTags(raw, o);
    CfaTags(raw, o, 0, cfa.size());  // sizes settle before offsets: rewrite once known
    CfaTags(raw, o, 8 + raw.Size(), cfa.size());
    raw.Write(out, 8);
    Append(out, cfa);
    if (o.withShotTags) AppendShotTags(out, o.shot);
    return out;
  }
  const Bytes preview = o.previewExif ? GradientJpeg(o.previewWidth, o.previewHeight, {o.orientation, o.make, o.model})
                                      : GradientJpeg(o.previewWidth, o.previewHeight);
  TiffIfd ifd0, raw;
  CameraTags(ifd0, o);
  PreviewTags(ifd0, o, 0, preview.size(), 0);
  CfaTags(raw, o, 0, cfa.size());
  const uint32_t rawAt = 8 + ifd0.Size();
  const uint32_t previewAt = rawAt + raw.Size();
  // Rounds the preview size up just as Append pads it, 1001 to 1002; the two must agree or the raw
  // strip offset misses its data.
  const size_t cfaAt = previewAt + ((preview.size() + 1) & ~size_t{1});
  PreviewTags(ifd0, o, previewAt, preview.size(), rawAt);
  CfaTags(raw, o, cfaAt, cfa.size());
  // Blocks are written in the order used for the offsets: IFD0, raw IFD, preview, samples.
  ifd0.Write(out, 8);
  raw.Write(out, rawAt);
  Append(out, preview);
  Append(out, cfa);
  if (o.withShotTags) AppendShotTags(out, o.shot);
  return out;
}

bool WriteDng(const std::string& path, const DngOptions& options) {
  return WriteFileBytes(path, BuildDng(options));
}

}  // namespace rv::test
