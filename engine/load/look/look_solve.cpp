/*
 * Solves the least-squares systems behind the fit. For the grid, samples are first summed per
 * cell, AddCell spreads those sums over the vertex blocks, the smoothness and identity terms are
 * added on top, and Solve iterates on the finished matrix. SolveDense also serves Solve, on each
 * vertex's own 4 x 4 block, while the non-decreasing fit stands apart. Both kinds of sums only
 * grow, so Clear has to come before a new system; GridCellSums gives its fields no initial values.
 */
#include "engine/load/look/look_solve.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace rv::look {

// Gauss-Jordan: each column is cleared above and below its pivot, which leaves a diagonal matrix
// and no back substitution. The matrix is taken by value because it is destroyed on the way. On
// false, b may be left part-way reduced and is no solution.
bool SolveDense(Dense a, Dense& b) {
  const int n = a.Rows();
  for (int col = 0; col < n; ++col) {
    int pivot = col;
    for (int r = col + 1; r < n; ++r)
      if (std::fabs(a(r, col)) > std::fabs(a(pivot, col))) pivot = r;
    if (std::fabs(a(pivot, col)) < 1e-300) return false;
    if (pivot != col) {
      for (int c = 0; c < n; ++c) std::swap(a(col, c), a(pivot, c));
      for (int c = 0; c < b.Cols(); ++c) std::swap(b(col, c), b(pivot, c));
    }
    for (int r = 0; r < n; ++r) {
      if (r == col || a(r, col) == 0) continue;
      const double f = a(r, col) / a(col, col);
      for (int c = col; c < n; ++c) a(r, c) -= f * a(col, c);
      for (int c = 0; c < b.Cols(); ++c) b(r, c) -= f * b(col, c);
    }
  }
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < b.Cols(); ++c) b(r, c) /= a(r, r);
  return true;
}

// Each value enters as its own pool and merges backwards while the pool before it is larger, so
// the pools stay in order. With equal weights, 1, 3, 2 becomes 1, 2.5, 2.5. The weights need an
// entry for each y, and those of two merging pools must not sum to zero.
void MakeNonDecreasing(std::vector<double>& y, const std::vector<double>& weight) {
  struct Pool {
    double value, weight;
    size_t count;
  };
  std::vector<Pool> pools;
  for (size_t i = 0; i < y.size(); ++i) {
    pools.push_back({y[i], weight[i], 1});
    while (pools.size() > 1 && pools[pools.size() - 2].value > pools.back().value) {
      Pool top = pools.back();
      pools.pop_back();
      Pool& below = pools.back();
      const double w = below.weight + top.weight;
      below.value = (below.value * below.weight + top.value * top.weight) / w;
      below.weight = w, below.count += top.count;
    }
  }
  size_t i = 0;
  for (const Pool& p : pools)
    for (size_t j = 0; j < p.count; ++j) y[i++] = p.value;
}

BlockGrid3::BlockGrid3(unsigned nx, unsigned ny, unsigned nz)
    : nx_(nx), ny_(ny), nz_(nz), count_(nx * ny * nz), blocks_(static_cast<size_t>(count_) * 27), rhs_(count_ * 12) {}

void BlockGrid3::Clear() {
  for (Block& b : blocks_) b.fill(0);
  std::fill(rhs_.begin(), rhs_.end(), 0.0);
}

void GridCellSums::Clear() {
  for (auto& p : pairs) std::fill(std::begin(p), std::end(p), 0.0);
  for (auto& r : rhs) std::fill(std::begin(r), std::end(r), 0.0);
  weight = 0;
}

void GridCellSums::Add(const float* k, const Rgb& g, const Rgb& target, float w) {
  const double h[4] = {g[0], g[1], g[2], 1};
  double outer[10], toward[12];
  for (int a = 0, j = 0; a < 4; ++a)
    for (int b = a; b < 4; ++b) outer[j++] = w * h[a] * h[b];
  for (int a = 0; a < 4; ++a)
    for (int ch = 0; ch < 3; ++ch) toward[a * 3 + ch] = w * h[a] * target[ch];
  int pair = 0;
  for (int ca = 0; ca < 8; ++ca) {
    double scaled[10];
    for (int j = 0; j < 10; ++j) scaled[j] = k[ca] * outer[j];
    // The pairs run in the order in which AddCell reads them back, so the two loops must change
    // together.
    for (int cb = ca; cb < 8; ++cb, ++pair) {
      const double kb = k[cb];
      for (int j = 0; j < 10; ++j) pairs[pair][j] += kb * scaled[j];
    }
    for (int j = 0; j < 12; ++j) rhs[ca][j] += k[ca] * toward[j];
  }
  weight += w;
}

void BlockGrid3::AddCell(const unsigned* vertex, const GridCellSums& sums) {
  int pair = 0;
  for (int ca = 0; ca < 8; ++ca) {
    for (int cb = ca; cb < 8; ++cb, ++pair) {
      // Bits 0, 1 and 2 of a corner number are its x, y and z steps. From corner 1 to corner 2 the
      // step is (-1, 1, 0), which is block 15 of the first vertex; the way back is block 11 of the
      // second.
      const int dx = (cb & 1) - (ca & 1), dy = ((cb >> 1) & 1) - ((ca >> 1) & 1), dz = (cb >> 2) - (ca >> 2);
      const double* upper = sums.pairs[pair];
      // The outer products are symmetric, so the block of (b, a) equals that of (a, b).
      Block& ab = blocks_[static_cast<size_t>(vertex[ca]) * 27 + Neighbour(dx, dy, dz)];
      for (int j = 0; j < 16; ++j) ab[j] += upper[kSymmetricAt[j]];
      // A corner paired with itself has a single block, which the mirrored add would count twice.
      if (cb == ca) continue;
      Block& ba = blocks_[static_cast<size_t>(vertex[cb]) * 27 + Neighbour(-dx, -dy, -dz)];
      for (int j = 0; j < 16; ++j) ba[j] += upper[kSymmetricAt[j]];
    }
    double* r = &rhs_[vertex[ca] * 12];
    for (int j = 0; j < 12; ++j) r[j] += sums.rhs[ca][j];
  }
}

void BlockGrid3::AddSmoothness(double space, double light) {
  for (unsigned z = 0; z < nz_; ++z)
    for (unsigned y = 0; y < ny_; ++y)
      for (unsigned x = 0; x < nx_; ++x) {
        const unsigned v = (z * ny_ + y) * nx_ + x;
        // A link puts w on the diagonal of both ends and -w on the two blocks between them, for
        // each of the 4 coefficients (a * 5 walks the diagonal of a 4 x 4). Linking only towards
        // higher indices adds each neighbour pair once.
        const auto link = [&](bool has, unsigned u, int dx, int dy, int dz, double w) {
          if (!has) return;
          for (int a = 0; a < 4; ++a) {
            blocks_[v * 27 + Neighbour(0, 0, 0)][a * 5] += w;
            blocks_[u * 27 + Neighbour(0, 0, 0)][a * 5] += w;
            blocks_[v * 27 + Neighbour(dx, dy, dz)][a * 5] -= w;
            blocks_[u * 27 + Neighbour(-dx, -dy, -dz)][a * 5] -= w;
          }
        };
        link(x + 1 < nx_, v + 1, 1, 0, 0, space);
        link(y + 1 < ny_, v + nx_, 0, 1, 0, space);
        link(z + 1 < nz_, v + nx_ * ny_, 0, 0, 1, light);
      }
}

void BlockGrid3::AddIdentityPull(double weight) {
  for (unsigned v = 0; v < count_; ++v) {
    for (int a = 0; a < 4; ++a) blocks_[v * 27 + Neighbour(0, 0, 0)][a * 5] += weight;
    // Channel ch has the target 1 at coefficient ch and 0 elsewhere, so the constant term is
    // pulled to 0 without an entry here.
    for (int ch = 0; ch < 3; ++ch) rhs_[v * 12 + ch * 3 + ch] += weight;
  }
}

// y is overwritten, not added to, and must be a different vector from x, since later vertices
// still read their neighbours there.
void BlockGrid3::Multiply(const std::vector<double>& x, std::vector<double>& y) const {
  for (unsigned z = 0; z < nz_; ++z)
    for (unsigned yy = 0; yy < ny_; ++yy)
      for (unsigned xx = 0; xx < nx_; ++xx) {
        const unsigned v = (z * ny_ + yy) * nx_ + xx;
        double acc[12] = {};
        for (int dz = -1; dz <= 1; ++dz) {
          if ((dz < 0 && z == 0) || (dz > 0 && z + 1 == nz_)) continue;
          for (int dy = -1; dy <= 1; ++dy) {
            if ((dy < 0 && yy == 0) || (dy > 0 && yy + 1 == ny_)) continue;
            for (int dx = -1; dx <= 1; ++dx) {
              if ((dx < 0 && xx == 0) || (dx > 0 && xx + 1 == nx_)) continue;
              const unsigned u = v + dx + static_cast<int>(nx_) * (dy + static_cast<int>(ny_) * dz);
              const Block& b = blocks_[v * 27 + Neighbour(dx, dy, dz)];
              const double* xu = &x[u * 12];
              for (int a = 0; a < 4; ++a)
                for (int c = 0; c < 4; ++c) {
                  const double m = b[a * 4 + c];
                  acc[a * 3] += m * xu[c * 3], acc[a * 3 + 1] += m * xu[c * 3 + 1], acc[a * 3 + 2] += m * xu[c * 3 + 2];
                }
            }
          }
        }
        for (int j = 0; j < 12; ++j) y[v * 12 + j] = acc[j];
      }
}

// The three channels share the matrix and run as one long vector. The grid must hold 12 floats per
// vertex; it is stored channel by channel, the vectors here coefficient by coefficient, hence the
// changed index order on the way in and out.
void BlockGrid3::Solve(std::vector<float>& grid) const {
  const size_t n = static_cast<size_t>(count_) * 12;
  // The inverse of each vertex's own block.
  std::vector<Block> inverse(count_);
  for (unsigned v = 0; v < count_; ++v) {
    Dense a(4), id(4, 4);
    for (int i = 0; i < 16; ++i) a(i / 4, i % 4) = blocks_[v * 27 + Neighbour(0, 0, 0)][i];
    for (int i = 0; i < 4; ++i) id(i, i) = 1;
    if (!SolveDense(a, id)) {
      for (int i = 0; i < 4; ++i) id(i, i) = 1;
    }
    for (int i = 0; i < 16; ++i) inverse[v][i] = id(i / 4, i % 4);
  }
  const auto precondition = [&](const std::vector<double>& r, std::vector<double>& z) {
    for (unsigned v = 0; v < count_; ++v)
      for (int a = 0; a < 4; ++a)
        for (int ch = 0; ch < 3; ++ch) {
          double s = 0;
          for (int c = 0; c < 4; ++c) s += inverse[v][a * 4 + c] * r[v * 12 + c * 3 + ch];
          z[v * 12 + a * 3 + ch] = s;
        }
  };
  std::vector<double> x(n), r(n), z(n), p(n), q(n);
  for (unsigned v = 0; v < count_; ++v)
    for (int ch = 0; ch < 3; ++ch)
      for (int a = 0; a < 4; ++a) x[v * 12 + a * 3 + ch] = grid[v * 12 + ch * 4 + a];
  Multiply(x, q);
  double bNorm = 0;
  for (size_t i = 0; i < n; ++i) r[i] = rhs_[i] - q[i], bNorm += rhs_[i] * rhs_[i];
  precondition(r, z);
  p = z;
  double rz = 0;
  for (size_t i = 0; i < n; ++i) rz += r[i] * z[i];
  for (int iteration = 0; iteration < 60; ++iteration) {
    double rr = 0;
    for (size_t i = 0; i < n; ++i) rr += r[i] * r[i];
    // Stops once the residual's length is a thousandth of the right side's. A first guess that
    // already solves the system ends here, before a zero rz could become a divisor.
    if (rr <= 1e-6 * bNorm) break;
    Multiply(p, q);
    double pq = 0;
    for (size_t i = 0; i < n; ++i) pq += p[i] * q[i];
    // Without positive curvature along p the step length would be meaningless, so x keeps what it
    // has reached.
    if (pq <= 0) break;
    const double alpha = rz / pq;
    for (size_t i = 0; i < n; ++i) x[i] += alpha * p[i], r[i] -= alpha * q[i];
    precondition(r, z);
    double rzNext = 0;
    for (size_t i = 0; i < n; ++i) rzNext += r[i] * z[i];
    const double beta = rzNext / rz;
    rz = rzNext;
    for (size_t i = 0; i < n; ++i) p[i] = z[i] + beta * p[i];
  }
  for (unsigned v = 0; v < count_; ++v)
    for (int ch = 0; ch < 3; ++ch)
      for (int a = 0; a < 4; ++a) grid[v * 12 + ch * 4 + a] = static_cast<float>(x[v * 12 + a * 3 + ch]);
}

}  // namespace rv::look
