#pragma once
// The last step of the camera look's row pass: each pixel's affine transform, blended from the
// four corners of its grid cell, applied to its curve values. Four float lanes a pixel; where
// the processor has eight, two pixels at a time with the same operations in the same order,
// so that both ways give the same bits.
#include <cstdint>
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
using WideLanes = float __attribute__((vector_size(32)));

#define RV_WIDE [[gnu::target("avx2"), gnu::always_inline]] inline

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
  WideLanes v = tp + fx * tq + fz * (tr + fx * ts);
  v = v > 0 ? v : WideLanes{};
  v = v < 1 ? v : WideLanes{} + 1;
  const __m256 both = reinterpret_cast<__m256>(v);
  store(r.x0 + i, reinterpret_cast<Lanes>(_mm256_castps256_ps128(both)));
  store(r.x0 + i + 1, reinterpret_cast<Lanes>(_mm256_extractf128_ps(both, 1)));
}

// Neighbours mostly share their cell. The run and the store are copied: through references,
// every byte stored could alias them, and they would be read again for each pixel.
template <typename Out>
[[gnu::target("avx2")]] void TransformRunWide(const TransformRun& run, const Out& storeAt) {
  const TransformRun r = run;
  Out store = storeAt;
  unsigned i = 0;
  for (; i + 1 < r.n; i += 2) {
    const Lanes* a = r.layer + static_cast<unsigned>(r.iz[i]) * r.up + r.cell[r.x0 + i];
    const Lanes* b = r.layer + static_cast<unsigned>(r.iz[i + 1]) * r.up + r.cell[r.x0 + i + 1];
    if (a == b) TransformPair<true>(r, i, a, b, store);
    else TransformPair<false>(r, i, a, b, store);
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
