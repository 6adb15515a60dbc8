/*
 * Produces a moving test picture on demand: Play fixes the size and the first frame that may show
 * it, and frame() draws at most once per engine frame into a buffer it reuses. The serial number
 * goes up with each drawing, so callers can tell a new picture from a repeated one. It also
 * records that a picture has existed, which keeps the camera ready after Stop.
 */
#include "engine/devices/HeadlessCamera.h"

#include <algorithm>
#include <array>

#include "engine/core/Engine.h"

namespace engine {

namespace {
constexpr int kFramesToFirstPicture = 2;
// Colour bars, left to right.
constexpr std::array<std::array<uint8_t, 3>, 7> kBars{{
    {191, 191, 191}, {191, 191, 0}, {0, 191, 191}, {0, 191, 0}, {191, 0, 191}, {191, 0, 0}, {0, 0, 191}}};
}  // namespace

void HeadlessCamera::Play(bool, int width, int height) {
  if (playing_) return;
  playing_ = true;
  // Sizes below 2, including zero and negative ones, become 2.
  width_ = std::max(width, 2);
  height_ = std::max(height, 2);
  Engine* engine = Engine::current();
  // Play in frame 10 gives 12, so frames 10 and 11 still report the placeholder size.
  firstFrame_ = (engine ? engine->frameCount() : 0) + kFramesToFirstPicture;
  // No frame has this number, so the next frame() draws even if this engine frame already had a
  // picture.
  drawnFrame_ = -1;
}

void HeadlessCamera::Stop() { playing_ = false; }

bool HeadlessCamera::Ready() const {
  // Once something was drawn, the wait does not apply again, even after a Stop and a new Play.
  if (serial_ > 0) return true;
  Engine* engine = Engine::current();
  return playing_ && (!engine || engine->frameCount() >= firstFrame_);
}

int HeadlessCamera::width() const { return Ready() ? width_ : kPlaceholderSize; }
int HeadlessCamera::height() const { return Ready() ? height_ : kPlaceholderSize; }

void HeadlessCamera::SetOrientation(int rotationAngle, bool verticallyMirrored) {
  rotation_ = rotationAngle;
  mirrored_ = verticallyMirrored;
}

CameraFrame HeadlessCamera::frame() {
  if (!Ready()) return {};
  Engine* engine = Engine::current();
  // Without an engine the number moves on with each call, so every call while playing draws,
  // always for time 0.
  const int64_t now = engine ? engine->frameCount() : drawnFrame_ + 1;
  if (playing_ && now != drawnFrame_) {
    pixels_.resize(static_cast<std::size_t>(width_) * height_ * 4);
    Draw(pixels_.data(), width_, height_, engine ? engine->unscaledTime() : 0.0);
    drawnFrame_ = now;
    ++serial_;
  }
  // The pointer leads into pixels_, which the next drawing overwrites and may reallocate.
  return {pixels_.data(), width_, height_, serial_};
}

void HeadlessCamera::Draw(uint8_t* rgba, int width, int height, double t) {
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  // The first row holds the bars; every other row starts as a copy of it.
  for (int x = 0; x < width; ++x) {
    // At width 640, x = 91 gives 637 / 640 = 0 and x = 92 gives 644 / 640 = 1; the last column
    // gives 6, the last bar.
    const auto& bar = kBars[static_cast<std::size_t>(x) * kBars.size() / width];
    rgba[x * 4 + 0] = bar[0];
    rgba[x * 4 + 1] = bar[1];
    rgba[x * 4 + 2] = bar[2];
    rgba[x * 4 + 3] = 255;
  }
  for (int y = 1; y < height; ++y) std::copy(rgba, rgba + stride, rgba + y * stride);
  // The square crosses the picture once every two seconds.
  const int side = std::max(height / 4, 1);
  double phase = t / 2.0;
  // Keeps the fraction: t = 3 gives 1.5, then 0.5, so at 640 x 480 the 120-pixel square starts at
  // x = 260.
  phase -= static_cast<double>(static_cast<int64_t>(phase));
  const int x0 = static_cast<int>(phase * (width - side));
  const int y0 = (height - side) / 2;
  for (int y = y0; y < y0 + side && y < height; ++y) {
    uint8_t* row = rgba + y * stride;
    std::fill(row + x0 * 4, row + std::min(x0 + side, width) * 4, uint8_t{255});
  }
}

}  // namespace engine
