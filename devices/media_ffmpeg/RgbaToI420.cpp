#include "devices/media_ffmpeg/RgbaToI420.h"

namespace devices {

namespace {

// BT.601 in 8.8 fixed point, studio range.
inline uint8_t Luma(int r, int g, int b) { return static_cast<uint8_t>((66 * r + 129 * g + 25 * b + 128 + (16 << 8)) >> 8); }

// From sums of four samples of each colour: two more bits of fraction.
inline uint8_t ChromaU(int r4, int g4, int b4) {
  return static_cast<uint8_t>((-38 * r4 - 74 * g4 + 112 * b4 + 512 + (128 << 10)) >> 10);
}
inline uint8_t ChromaV(int r4, int g4, int b4) {
  return static_cast<uint8_t>((112 * r4 - 94 * g4 - 18 * b4 + 512 + (128 << 10)) >> 10);
}

// Two rows (top and bottom, the same row for an odd last one) into two luma rows and one of
// each chroma; `pairs` whole 2 x 2 blocks. Written with no aliasing between the rows so that
// the loop vectorises.
void TwoRows(const uint8_t* __restrict top, const uint8_t* __restrict bottom, int pairs, uint8_t* __restrict yTop,
             uint8_t* __restrict yBottom, uint8_t* __restrict u, uint8_t* __restrict v) {
  for (int i = 0; i < pairs; ++i) {
    const uint8_t* a = top + 8 * i;
    const uint8_t* b = bottom + 8 * i;
    yTop[2 * i] = Luma(a[0], a[1], a[2]);
    yTop[2 * i + 1] = Luma(a[4], a[5], a[6]);
    yBottom[2 * i] = Luma(b[0], b[1], b[2]);
    yBottom[2 * i + 1] = Luma(b[4], b[5], b[6]);
    const int r = a[0] + a[4] + b[0] + b[4];
    const int g = a[1] + a[5] + b[1] + b[5];
    const int bl = a[2] + a[6] + b[2] + b[6];
    u[i] = ChromaU(r, g, bl);
    v[i] = ChromaV(r, g, bl);
  }
}

}  // namespace

void RgbaToI420::Convert(const uint8_t* rgba, int rgbaStride, int width, int height, uint8_t* y, int yStride,
                         uint8_t* u, int uStride, uint8_t* v, int vStride) {
  const int pairs = width / 2;
  for (int row = 0; row < height; row += 2) {
    const uint8_t* top = rgba + static_cast<std::ptrdiff_t>(row) * rgbaStride;
    const bool single = row + 1 == height;
    const uint8_t* bottom = single ? top : top + rgbaStride;
    uint8_t* yTop = y + static_cast<std::ptrdiff_t>(row) * yStride;
    uint8_t* yBottom = single ? nullptr : yTop + yStride;
    uint8_t* uRow = u + static_cast<std::ptrdiff_t>(row / 2) * uStride;
    uint8_t* vRow = v + static_cast<std::ptrdiff_t>(row / 2) * vStride;
    if (single) {
      for (int i = 0; i < pairs; ++i) {
        const uint8_t* a = top + 8 * i;
        yTop[2 * i] = Luma(a[0], a[1], a[2]);
        yTop[2 * i + 1] = Luma(a[4], a[5], a[6]);
        uRow[i] = ChromaU(2 * (a[0] + a[4]), 2 * (a[1] + a[5]), 2 * (a[2] + a[6]));
        vRow[i] = ChromaV(2 * (a[0] + a[4]), 2 * (a[1] + a[5]), 2 * (a[2] + a[6]));
      }
    } else {
      TwoRows(top, bottom, pairs, yTop, yBottom, uRow, vRow);
    }
    if (width % 2 != 0) {
      const uint8_t* a = top + 4 * (width - 1);
      const uint8_t* b = bottom + 4 * (width - 1);
      yTop[width - 1] = Luma(a[0], a[1], a[2]);
      if (!single) yBottom[width - 1] = Luma(b[0], b[1], b[2]);
      const int r = 2 * (a[0] + b[0]), g = 2 * (a[1] + b[1]), bl = 2 * (a[2] + b[2]);
      uRow[pairs] = ChromaU(r, g, bl);
      vRow[pairs] = ChromaV(r, g, bl);
    }
  }
}

}  // namespace devices
