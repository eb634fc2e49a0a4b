#pragma once
// The small solvers of the camera-look fit: dense normal equations, a non-decreasing
// fit, and the block-sparse system of the bilateral grid.
#include <array>
#include <vector>

#include "engine/load/look/look_picture.h"

namespace rv::look {

// A dense row-major matrix of doubles, zero at the start.
class Dense {
 public:
  explicit Dense(int rows, int cols = -1) : rows_(rows), cols_(cols < 0 ? rows : cols), v_(rows_ * cols_, 0.0) {}
  double& operator()(int r, int c) { return v_[r * cols_ + c]; }
  double operator()(int r, int c) const { return v_[r * cols_ + c]; }
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }

 private:
  int rows_, cols_;
  std::vector<double> v_;
};

// Solves a x = b for every column of b by elimination with partial pivoting; b receives x.
// False for a singular a.
bool SolveDense(Dense a, Dense& b);

// The non-decreasing sequence nearest to y in weighted least squares (pool adjacent violators).
void MakeNonDecreasing(std::vector<double>& y, const std::vector<double>& weight);

// Entry (a, b) of a symmetric 4 x 4 matrix kept as its upper half, row by row
// (00 01 02 03 11 12 13 22 23 33): at kSymmetricAt[a * 4 + b].
inline constexpr int kSymmetricAt[16] = {0, 1, 2, 3, 1, 4, 5, 6, 2, 5, 7, 8, 3, 6, 8, 9};

// The sums one cell of the grid gathers from its samples: for each pair of its 8 corners
// (a <= b) the weighted outer products of [g, 1] (10 values of the symmetric 4 x 4), and for
// each corner the products with the target. A cell's samples add up here in one place
// before the cell goes into the grid's system once.
struct GridCellSums {
  static constexpr int kPairs = 36;
  void Clear();
  // A sample whose input g falls on the cell's corners with trilinear weights k.
  void Add(const float* k, const Rgb& g, const Rgb& target, float weight);
  double pairs[kPairs][10];
  double rhs[8][12];  // corner, coefficient * 3 + channel
  double weight;
};

// The normal equations of a grid of nx x ny x nz affine transforms (3 x 4 each, one row per
// output channel) under trilinear slicing: every output channel shares one symmetric
// matrix of 4 x 4 blocks, each vertex coupled to its 26 neighbours.
class BlockGrid3 {
 public:
  BlockGrid3(unsigned nx, unsigned ny, unsigned nz);
  void Clear();
  // The sums of a cell whose 8 corners (x fastest, then y, then lightness) are these vertices.
  void AddCell(const unsigned* vertex, const GridCellSums& sums);
  // weight * |A_u - A_v|^2 for neighbours along x and y (space) and along z (lightness).
  void AddSmoothness(double space, double light);
  // weight * |A_v - [I | 0]|^2 at every vertex.
  void AddIdentityPull(double weight);
  // Conjugate gradients with a block-diagonal preconditioner, from the present grid
  // (12 floats per vertex, rows of A) as the first guess.
  void Solve(std::vector<float>& grid) const;

 private:
  using Block = std::array<double, 16>;
  static int Neighbour(int dx, int dy, int dz) { return (dz + 1) * 9 + (dy + 1) * 3 + dx + 1; }
  void Multiply(const std::vector<double>& x, std::vector<double>& y) const;

  unsigned nx_, ny_, nz_, count_;
  std::vector<Block> blocks_;  // count_ x 27
  std::vector<double> rhs_;    // count_ x 4 x 3 (vertex, coefficient, channel)
};

}  // namespace rv::look
