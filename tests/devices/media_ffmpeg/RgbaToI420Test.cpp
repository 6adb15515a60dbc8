#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

extern "C" {
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include "devices/media_ffmpeg/RgbaToI420.h"
#include "engine/devices/HeadlessCamera.h"

namespace {

using devices::RgbaToI420;

struct Planes {
  int width, height;
  std::vector<uint8_t> y, u, v;
  Planes(int w, int h)
      : width(w), height(h), y(w * h, 0), u(((w + 1) / 2) * ((h + 1) / 2), 0), v(((w + 1) / 2) * ((h + 1) / 2), 0) {}
  void From(const std::vector<uint8_t>& rgba) {
    RgbaToI420::Convert(rgba.data(), width * 4, width, height, y.data(), width, u.data(), (width + 1) / 2, v.data(),
                        (width + 1) / 2);
  }
};

std::vector<uint8_t> Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> rgba(w * h * 4);
  for (int i = 0; i < w * h; ++i) {
    rgba[4 * i] = r;
    rgba[4 * i + 1] = g;
    rgba[4 * i + 2] = b;
    rgba[4 * i + 3] = 255;
  }
  return rgba;
}

TEST(RgbaToI420Test, PrimariesLandOnTheirStudioRangeValues) {
  struct Case {
    const char* name;
    uint8_t r, g, b;
    int y, u, v;
  };
  // BT.601, Y 16-235 and chroma 16-240: a swapped channel or a full-range matrix misses these.
  const Case cases[] = {
      {"black", 0, 0, 0, 16, 128, 128},       {"white", 255, 255, 255, 235, 128, 128},
      {"red", 255, 0, 0, 82, 90, 240},        {"green", 0, 255, 0, 145, 54, 34},
      {"blue", 0, 0, 255, 41, 240, 110},      {"grey", 128, 128, 128, 126, 128, 128},
  };
  for (const Case& c : cases) {
    // 34 x 6: more than one vector's width, and an odd size below.
    Planes p(34, 6);
    p.From(Solid(34, 6, c.r, c.g, c.b));
    for (uint8_t y : p.y) ASSERT_NEAR(y, c.y, 1) << c.name;
    for (uint8_t u : p.u) ASSERT_NEAR(u, c.u, 1) << c.name;
    for (uint8_t v : p.v) ASSERT_NEAR(v, c.v, 1) << c.name;
  }
}

TEST(RgbaToI420Test, ChromaIsTheMeanOfItsBlockAndOddEdgesStandAlone) {
  // 3 x 3: one whole 2 x 2 block, a lone last column, a lone last row and a lone corner.
  const int w = 3, h = 3;
  std::vector<uint8_t> rgba = Solid(w, h, 0, 0, 0);
  auto set = [&](int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* px = &rgba[4 * (y * w + x)];
    px[0] = r, px[1] = g, px[2] = b;
  };
  set(0, 0, 0, 0, 255);  // the block: two blue and two black
  set(1, 1, 0, 0, 255);
  set(2, 0, 255, 0, 0);  // the last column: red over black
  set(0, 2, 0, 255, 0);  // the last row: green beside black
  set(2, 2, 0, 0, 255);  // the corner: blue
  Planes p(w, h);
  p.From(rgba);
  EXPECT_NEAR(p.y[0], 41, 1);
  EXPECT_NEAR(p.y[1], 16, 1);
  EXPECT_NEAR(p.y[2], 82, 1);
  EXPECT_NEAR(p.y[w + 2], 16, 1);
  EXPECT_NEAR(p.y[2 * w], 145, 1);
  EXPECT_NEAR(p.y[2 * w + 2], 41, 1);
  EXPECT_NEAR(p.u[0], (240 + 128) / 2, 1) << "half blue";
  EXPECT_NEAR(p.v[1], (240 + 128) / 2, 1) << "half red";
  EXPECT_NEAR(p.u[2], (54 + 128) / 2, 1) << "half green";
  EXPECT_NEAR(p.u[3], 240, 1) << "the corner alone";
  EXPECT_NEAR(p.v[3], 110, 1);
}

TEST(RgbaToI420Test, MatchesSwscaleOnTheCameraTestPicture) {
  const int w = 320, h = 180;
  std::vector<uint8_t> rgba(w * h * 4);
  engine::HeadlessCamera::Draw(rgba.data(), w, h, 0.4);
  Planes ours(w, h), theirs(w, h);
  ours.From(rgba);
  SwsContext* sws = sws_getContext(w, h, AV_PIX_FMT_RGBA, w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr,
                                   nullptr);
  ASSERT_NE(sws, nullptr);
  const uint8_t* src[1] = {rgba.data()};
  const int srcStride[1] = {w * 4};
  uint8_t* dst[3] = {theirs.y.data(), theirs.u.data(), theirs.v.data()};
  const int dstStride[3] = {w, w / 2, w / 2};
  sws_scale(sws, src, srcStride, 0, h, dst, dstStride);
  sws_freeContext(sws);
  int lumaOff = 0;
  for (std::size_t i = 0; i < ours.y.size(); ++i) lumaOff = std::max(lumaOff, std::abs(ours.y[i] - theirs.y[i]));
  EXPECT_LE(lumaOff, 1);
  // The chroma filters differ at sharp edges only: on average they agree.
  double chromaOff = 0;
  for (std::size_t i = 0; i < ours.u.size(); ++i) {
    chromaOff += std::abs(ours.u[i] - theirs.u[i]) + std::abs(ours.v[i] - theirs.v[i]);
  }
  EXPECT_LT(chromaOff / (2.0 * ours.u.size()), 1.0);
}

}  // namespace
