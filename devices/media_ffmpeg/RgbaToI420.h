#pragma once
#include <cstdint>

namespace devices {

// Colour conversion of camera pictures for the encoder: RGBA (bytes R, G, B, A) to planar
// YUV 4:2:0 in BT.601 studio range (Y 16-235, U and V 16-240), each chroma sample the mean of a
// 2 x 2 block (the last column or row alone when the size is odd). The same matrix and range as
// FFmpeg's swscale by default, in one pass over the picture the compiler vectorises.
class RgbaToI420 {
 public:
  // Converts a width x height picture (rows `rgbaStride` bytes apart) into the three planes.
  static void Convert(const uint8_t* rgba, int rgbaStride, int width, int height, uint8_t* y, int yStride, uint8_t* u,
                      int uStride, uint8_t* v, int vStride);
};

}  // namespace devices
