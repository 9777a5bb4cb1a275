// The VGA output's pictures made into the frames the video encoders take:
// palette indices through the DAC, straight into the encoder's pixel format.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "machine/board.h"

namespace host {

// One plane of a yuv420p frame: `data` at row 0, rows `linesize` bytes apart.
struct Plane {
  uint8_t* data;
  ptrdiff_t linesize;
};

// Pictures scaled to width x height yuv420p (BT.709, limited range). Every
// output sample is the area-weighted mean of the VGA pixels it covers: at an
// exact multiple (1600x1200: 5x6) each VGA pixel becomes an identical sharp
// block; at any other size only the samples that straddle a block edge are
// blends, so no row or column comes out doubled. A chroma sample is the mean
// over its 2x2 luma samples, so it is sited at their centre.
class YuvScaler {
 public:
  // width >= 320 and height >= 200, both even.
  YuvScaler(int width, int height);
  void Convert(const machine::Picture& picture, const std::array<Plane, 3>& planes);

 private:
  static constexpr uint32_t kShift = 12, kOne = 1u << kShift;
  using Lut = std::array<uint16_t, 256>;  // a component per palette entry, 8.8 fixed point
  using Lut8 = std::array<uint8_t, 256>;  // the same, rounded

  // How one output cell covers the source cells of its axis.
  struct Tap {
    uint16_t first;             // first source cell covered
    uint8_t count;              // 1 to 3 cells
    std::array<uint16_t, 3> w;  // their shares, summing to kOne; 0 past count
    bool operator==(const Tap&) const = default;
  };
  // Luma or chroma: how its rows cover the source rows, and how the cells
  // of a row cover the source pixels (each cell's first pixel and the
  // shares of it and the next two, kept apart for loops without branches).
  // `block` is the width of every cell's block when each source pixel makes
  // a whole number of cells (an exact multiple), else 0.
  struct Grid {
    Grid(int width, int height);
    std::vector<Tap> down;
    std::vector<uint16_t> first;
    std::array<std::vector<uint16_t>, 3> share;
    size_t width;
    int block;
  };
  // The planes of one grid that a picture is being scaled into.
  template <size_t N>
  struct Job {
    const uint8_t* frame;
    std::array<const Lut*, N> lut;
    std::array<Lut8, N> lut8;
    std::array<Plane, N> out;
  };

  static std::vector<Tap> AreaTaps(int source, int output);
  template <size_t N>
  void Scale(Job<N>& job, const Grid& grid);
  template <size_t N>
  void PureRow(Job<N>& job, const Grid& grid, int y, const std::array<uint8_t*, N>& to);
  template <size_t N>
  void BlendRow(Job<N>& job, const Grid& grid, const Tap& down, const std::array<uint8_t*, N>& to);
  const uint16_t* Levels(const uint8_t* src, const Lut& lut, size_t plane);
  const uint16_t* Row88(const uint8_t* frame, const Lut& lut, const Grid& grid, size_t plane,
                        int y);

  Grid luma_, chroma_;
  // Scratch, per plane: source rows scaled across in 8.8 (for the rows that
  // blend), a row being made with room to spill past its end, and a source
  // row through the Lut with two blank pixels after it.
  std::array<std::vector<uint16_t>, 2> rows88_;
  std::array<std::vector<bool>, 2> have88_;
  std::array<std::vector<uint8_t>, 2> line_;
  std::array<std::array<uint16_t, machine::kScreenWidth + 2>, 2> level_;
};

}  // namespace host
