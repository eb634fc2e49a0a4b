#pragma once
// The last step of the camera look's row pass, and its stores: each pixel's affine transform,
// blended from the four corners of its grid cell, applied to its curve values. Four float
// lanes a pixel; where the processor has eight, eight pixels that share a cell at once (a pixel
// a lane) and the others two at a time, each value with the same operations in the same order,
// so that every way gives the same bits.
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace rv::look {

using Lanes = float __attribute__((vector_size(16)));
using IntLanes = int __attribute__((vector_size(16)));

// Each lane clamped to 0..1.
inline Lanes Unit(Lanes v) {
  v = v > 0 ? v : Lanes{};
  return v < 1 ? v : Lanes{} + 1;
}

// A run of n pixels from column x0 of a row: their curve values, lightness cells and places
// in them, and the row's layer of cells (16 lanes a cell: P, Q, R, S of four columns each).
struct TransformRun {
  const Lanes* layer;
  const unsigned* cell;  // each column's cell, in lanes from the start of a lightness layer
  const float* frac;     // each column's place in its cell
  unsigned up;           // lanes from one lightness layer of cells to the next
  unsigned x0, n;
  const float *c0, *c1, *c2, *fz;
  const int* iz;
};

#if defined(__x86_64__)
using WideLanes = float __attribute__((vector_size(32)));

#define RV_WIDE [[gnu::target("avx2"), gnu::always_inline]] inline

// Each lane clamped to 0..1, as Unit does.
RV_WIDE WideLanes UnitWide(WideLanes v) {
  v = v > 0 ? v : WideLanes{};
  return v < 1 ? v : WideLanes{} + 1;
}

// Each lane's level of 0..top, rounded as the stores of a pixel's lanes round it.
RV_WIDE __m256i Levels(__m256 v, float top) {
  return _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(v, _mm256_set1_ps(top)), _mm256_set1_ps(0.5f)));
}
#endif

#if defined(__SSE2__)
// Blue, green, red bytes, as 24-bit bitmaps keep them here, of a row whose last pixel is at
// `last`: one 4-byte store a pixel, whose fourth byte the next pixel overwrites. The row's
// last pixel goes byte by byte, so that nothing past the row is touched (another thread may be
// writing the next one).
struct BgrBytes {
  uint8_t* out;
  uint8_t* last;

  void operator()(unsigned x, Lanes v) const {
    const __m128i q = _mm_cvttps_epi32(reinterpret_cast<__m128>(v * 255 + 0.5f));
    uint8_t* px = out + static_cast<size_t>(x) * 3;
    if (px != last) {
      // Lanes 0..255 already, so the saturating packs only narrow them.
      const __m128i bgr = _mm_shuffle_epi32(q, _MM_SHUFFLE(3, 0, 1, 2));
      const int word = _mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(bgr, bgr), bgr));
      std::memcpy(px, &word, 4);
    } else {
      px[0] = static_cast<uint8_t>(_mm_extract_epi16(q, 4));
      px[1] = static_cast<uint8_t>(_mm_extract_epi16(q, 2));
      px[2] = static_cast<uint8_t>(_mm_cvtsi128_si32(q));
    }
  }

#if defined(__x86_64__)
  // Pixels x to x + 7, a channel a register: 24 bytes in two stores of 16, the first one's
  // last four overwritten by the second, the second's by the next two pixels where the row
  // has them.
  [[gnu::target("avx2"), gnu::always_inline]] void Eight(unsigned x, __m256 red, __m256 green, __m256 blue) const {
    const __m256i r = Levels(red, 255), g = Levels(green, 255), b = Levels(blue, 255);
    // Each half: blue 0..3, green 0..3, red 0..3, zeros; then interleaved.
    const __m256i planes = _mm256_packus_epi16(_mm256_packs_epi32(b, g), _mm256_packs_epi32(r, _mm256_setzero_si256()));
    const __m256i order = _mm256_setr_epi8(0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1,  //
                                           0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11, -1, -1, -1, -1);
    const __m256i bgr = _mm256_shuffle_epi8(planes, order);
    uint8_t* px = out + static_cast<size_t>(x) * 3;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(px), _mm256_castsi256_si128(bgr));
    const __m128i high = _mm256_extracti128_si256(bgr, 1);
    if (px + 24 < last) _mm_storeu_si128(reinterpret_cast<__m128i*>(px + 12), high);
    else std::memcpy(px + 12, &high, 12);
  }
#endif
};
#endif

// Red, green, blue 16-bit words, interleaved; `out` may be the row read, whose pixels of a
// run are all read before the first of them is written.
struct Rgb16Words {
  uint16_t* out;

  void operator()(unsigned x, Lanes v) const {
    const IntLanes q = __builtin_convertvector(v * 65535 + 0.5f, IntLanes);
    out[x * 3] = static_cast<uint16_t>(q[0]);
    out[x * 3 + 1] = static_cast<uint16_t>(q[1]);
    out[x * 3 + 2] = static_cast<uint16_t>(q[2]);
  }

#if defined(__x86_64__)
  // Pixels x to x + 7, a channel a register: 48 bytes, written exactly.
  [[gnu::target("avx2"), gnu::always_inline]] void Eight(unsigned x, __m256 red, __m256 green, __m256 blue) const {
    const __m256i r = Levels(red, 65535), g = Levels(green, 65535), b = Levels(blue, 65535);
    // Each half: red 0..3 and green 0..3 in one register, blue 0..3 in the other.
    const __m256i rg = _mm256_packus_epi32(r, g), bz = _mm256_packus_epi32(b, _mm256_setzero_si256());
    // Words r0 g0 b0 r1 g1 b1 r2 g2, then b2 r3 g3 b3, each from the one or the other.
    const __m128i firstRg = _mm_setr_epi8(0, 1, 8, 9, -1, -1, 2, 3, 10, 11, -1, -1, 4, 5, 12, 13);
    const __m128i firstB = _mm_setr_epi8(-1, -1, -1, -1, 0, 1, -1, -1, -1, -1, 2, 3, -1, -1, -1, -1);
    const __m128i lastRg = _mm_setr_epi8(-1, -1, 6, 7, 14, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i lastB = _mm_setr_epi8(4, 5, -1, -1, -1, -1, 6, 7, -1, -1, -1, -1, -1, -1, -1, -1);
    uint16_t* px = out + static_cast<size_t>(x) * 3;
    for (int half4 = 0; half4 < 2; ++half4, px += 12) {
      const __m128i rgHalf = half4 ? _mm256_extracti128_si256(rg, 1) : _mm256_castsi256_si128(rg);
      const __m128i bHalf = half4 ? _mm256_extracti128_si256(bz, 1) : _mm256_castsi256_si128(bz);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(px),
                       _mm_or_si128(_mm_shuffle_epi8(rgHalf, firstRg), _mm_shuffle_epi8(bHalf, firstB)));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(px + 8),
                       _mm_or_si128(_mm_shuffle_epi8(rgHalf, lastRg), _mm_shuffle_epi8(bHalf, lastB)));
    }
  }
#endif
};

// Whether the pass may take eight lanes: the processor has them, and no test asked for four.
bool WideRowLanes();
void AllowWideRowLanes(bool allowed);

template <typename Out>
inline void TransformNarrow(const TransformRun& r, unsigned i, Out& store) {
  const Lanes* q = r.layer + static_cast<unsigned>(r.iz[i]) * r.up + r.cell[r.x0 + i];
  const float fx = r.frac[r.x0 + i];
  const Lanes v0 = Lanes{} + r.c0[i], v1 = Lanes{} + r.c1[i], v2 = Lanes{} + r.c2[i];
  const Lanes tp = q[0] * v0 + q[1] * v1 + q[2] * v2 + q[3];
  const Lanes tq = q[4] * v0 + q[5] * v1 + q[6] * v2 + q[7];
  const Lanes tr = q[8] * v0 + q[9] * v1 + q[10] * v2 + q[11];
  const Lanes ts = q[12] * v0 + q[13] * v1 + q[14] * v2 + q[15];
  store(r.x0 + i, Unit(tp + fx * tq + r.fz[i] * (tr + fx * ts)));
}

template <typename Out>
inline void TransformRunNarrow(const TransformRun& r, Out& store) {
  for (unsigned i = 0; i < r.n; ++i) TransformNarrow(r, i, store);
}

#if defined(__x86_64__)
RV_WIDE WideLanes Pair(float low, float high) {
  return reinterpret_cast<WideLanes>(_mm256_set_m128(_mm_set1_ps(high), _mm_set1_ps(low)));
}

// Corner lanes k of two pixels' cells: one read for both where they share the cell.
template <bool kShared>
RV_WIDE WideLanes Corner(const Lanes* a, const Lanes* b, int k) {
  if constexpr (kShared)
    return reinterpret_cast<WideLanes>(_mm256_broadcast_ps(reinterpret_cast<const __m128*>(a + k)));
  else
    return reinterpret_cast<WideLanes>(_mm256_set_m128(reinterpret_cast<__m128>(b[k]), reinterpret_cast<__m128>(a[k])));
}

// Pixels i and i + 1 of the run: a low half and a high half.
template <bool kShared, typename Out>
RV_WIDE void TransformPair(const TransformRun& r, unsigned i, const Lanes* a, const Lanes* b, Out& store) {
  const WideLanes v0 = Pair(r.c0[i], r.c0[i + 1]), v1 = Pair(r.c1[i], r.c1[i + 1]), v2 = Pair(r.c2[i], r.c2[i + 1]);
  const WideLanes fx = Pair(r.frac[r.x0 + i], r.frac[r.x0 + i + 1]), fz = Pair(r.fz[i], r.fz[i + 1]);
  const WideLanes tp = Corner<kShared>(a, b, 0) * v0 + Corner<kShared>(a, b, 1) * v1 + Corner<kShared>(a, b, 2) * v2 + Corner<kShared>(a, b, 3);
  const WideLanes tq = Corner<kShared>(a, b, 4) * v0 + Corner<kShared>(a, b, 5) * v1 + Corner<kShared>(a, b, 6) * v2 + Corner<kShared>(a, b, 7);
  const WideLanes tr = Corner<kShared>(a, b, 8) * v0 + Corner<kShared>(a, b, 9) * v1 + Corner<kShared>(a, b, 10) * v2 + Corner<kShared>(a, b, 11);
  const WideLanes ts = Corner<kShared>(a, b, 12) * v0 + Corner<kShared>(a, b, 13) * v1 + Corner<kShared>(a, b, 14) * v2 + Corner<kShared>(a, b, 15);
  const __m256 both = reinterpret_cast<__m256>(UnitWide(tp + fx * tq + fz * (tr + fx * ts)));
  store(r.x0 + i, reinterpret_cast<Lanes>(_mm256_castps256_ps128(both)));
  store(r.x0 + i + 1, reinterpret_cast<Lanes>(_mm256_extractf128_ps(both, 1)));
}

// Coefficient k of output channel ch of a cell, the same for every lane.
RV_WIDE WideLanes Coefficient(const Lanes* q, int k, int ch) {
  return reinterpret_cast<WideLanes>(_mm256_broadcast_ss(reinterpret_cast<const float*>(q + k) + ch));
}

// Output channel ch of eight pixels that share the cell q, a pixel a lane.
RV_WIDE WideLanes ChannelOfEight(const Lanes* q, int ch, WideLanes v0, WideLanes v1, WideLanes v2, WideLanes fx,
                                 WideLanes fz) {
  const WideLanes tp = Coefficient(q, 0, ch) * v0 + Coefficient(q, 1, ch) * v1 + Coefficient(q, 2, ch) * v2 + Coefficient(q, 3, ch);
  const WideLanes tq = Coefficient(q, 4, ch) * v0 + Coefficient(q, 5, ch) * v1 + Coefficient(q, 6, ch) * v2 + Coefficient(q, 7, ch);
  const WideLanes tr = Coefficient(q, 8, ch) * v0 + Coefficient(q, 9, ch) * v1 + Coefficient(q, 10, ch) * v2 + Coefficient(q, 11, ch);
  const WideLanes ts = Coefficient(q, 12, ch) * v0 + Coefficient(q, 13, ch) * v1 + Coefficient(q, 14, ch) * v2 + Coefficient(q, 15, ch);
  return UnitWide(tp + fx * tq + fz * (tr + fx * ts));
}

// Pixels i to i + 7 of the run, which share the cell q: the lanes hold pixels instead of
// channels, and no lane is spent on the fourth one. Turned back to a pixel's lanes to be stored.
template <typename Out>
RV_WIDE void TransformEight(const TransformRun& r, unsigned i, const Lanes* q, Out& store) {
  const WideLanes v0 = reinterpret_cast<WideLanes>(_mm256_loadu_ps(r.c0 + i));
  const WideLanes v1 = reinterpret_cast<WideLanes>(_mm256_loadu_ps(r.c1 + i));
  const WideLanes v2 = reinterpret_cast<WideLanes>(_mm256_loadu_ps(r.c2 + i));
  const WideLanes fx = reinterpret_cast<WideLanes>(_mm256_loadu_ps(r.frac + r.x0 + i));
  const WideLanes fz = reinterpret_cast<WideLanes>(_mm256_loadu_ps(r.fz + i));
  const __m256 red = reinterpret_cast<__m256>(ChannelOfEight(q, 0, v0, v1, v2, fx, fz));
  const __m256 green = reinterpret_cast<__m256>(ChannelOfEight(q, 1, v0, v1, v2, fx, fz));
  const __m256 blue = reinterpret_cast<__m256>(ChannelOfEight(q, 2, v0, v1, v2, fx, fz));
  if constexpr (requires { store.Eight(0u, red, green, blue); }) {
    store.Eight(r.x0 + i, red, green, blue);
    return;
  }
  const __m256 rgLow = _mm256_unpacklo_ps(red, green), rgHigh = _mm256_unpackhi_ps(red, green);
  const __m256 bLow = _mm256_unpacklo_ps(blue, _mm256_setzero_ps()), bHigh = _mm256_unpackhi_ps(blue, _mm256_setzero_ps());
  // Pixels 0 and 4, 1 and 5, 2 and 6, 3 and 7, in the halves.
  const __m256 pixels[4] = {_mm256_shuffle_ps(rgLow, bLow, _MM_SHUFFLE(1, 0, 1, 0)),
                            _mm256_shuffle_ps(rgLow, bLow, _MM_SHUFFLE(3, 2, 3, 2)),
                            _mm256_shuffle_ps(rgHigh, bHigh, _MM_SHUFFLE(1, 0, 1, 0)),
                            _mm256_shuffle_ps(rgHigh, bHigh, _MM_SHUFFLE(3, 2, 3, 2))};
  for (unsigned k = 0; k < 4; ++k) store(r.x0 + i + k, reinterpret_cast<Lanes>(_mm256_castps256_ps128(pixels[k])));
  for (unsigned k = 0; k < 4; ++k) store(r.x0 + i + 4 + k, reinterpret_cast<Lanes>(_mm256_extractf128_ps(pixels[k], 1)));
}

// Whether pixels i to i + 7 of the run lie in one cell.
RV_WIDE bool EightShareACell(const TransformRun& r, unsigned i) {
  const __m256i z = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.iz + i));
  const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.cell + r.x0 + i));
  const __m256i same = _mm256_and_si256(_mm256_cmpeq_epi32(z, _mm256_set1_epi32(r.iz[i])),
                                        _mm256_cmpeq_epi32(c, _mm256_set1_epi32(static_cast<int>(r.cell[r.x0 + i]))));
  return _mm256_movemask_epi8(same) == -1;
}

// Neighbours mostly share their cell. The run and the store are copied: through references,
// every byte stored could alias them, and they would be read again for each pixel.
template <typename Out>
[[gnu::target("avx2")]] void TransformRunWide(const TransformRun& run, const Out& storeAt) {
  const TransformRun r = run;
  Out store = storeAt;
  unsigned i = 0;
  while (i + 1 < r.n) {
    if (i + 8 <= r.n && EightShareACell(r, i)) {
      TransformEight(r, i, r.layer + static_cast<unsigned>(r.iz[i]) * r.up + r.cell[r.x0 + i], store);
      i += 8;
      continue;
    }
    const Lanes* a = r.layer + static_cast<unsigned>(r.iz[i]) * r.up + r.cell[r.x0 + i];
    const Lanes* b = r.layer + static_cast<unsigned>(r.iz[i + 1]) * r.up + r.cell[r.x0 + i + 1];
    if (a == b) TransformPair<true>(r, i, a, b, store);
    else TransformPair<false>(r, i, a, b, store);
    i += 2;
  }
  if (i < r.n) TransformNarrow(r, i, store);
}
#undef RV_WIDE
#endif

template <typename Out>
inline void TransformRunLanes(const TransformRun& r, Out& store, bool wide) {
#if defined(__x86_64__)
  if (wide) return TransformRunWide(r, store);
#endif
  (void)wide;
  TransformRunNarrow(r, store);
}

}  // namespace rv::look
