/*
 * Fits the logical layout into the drawable once, in the constructor, and converts points between
 * spaces from the rectangles stored there. A resized window therefore needs a new object.
 */
#include "hosts/desktop/PhoneLayout.h"

#include <algorithm>
#include <cmath>

using engine::Rect;
using engine::Vector2;

Vector2 PhoneLayout::LogicalSize(bool panel) { return {kPhoneWidth + (panel ? kPanelWidth : 0), kPhoneHeight}; }

PhoneLayout::PhoneLayout(Vector2 drawable, Vector2 window, bool panel) : PhoneLayout(drawable, window, panel, kPhoneHeight) {}

PhoneLayout::PhoneLayout(Vector2 drawable, Vector2 window, bool panel, float phoneHeight)
    : drawable_(drawable), window_(window), hasPanel_(panel) {
  Vector2 logical{LogicalSize(panel).x, std::max(1.0f, phoneHeight)};
  // The tighter side decides: a 1720 x 960 drawable with the panel (logical 860 x 960) gives
  // min(2, 1) = 1, so the phone starts at x 430 and the panel at 970. The floor of 0.01 keeps
  // DrawableToPanel from dividing by zero.
  scale_ = std::max(0.01f, std::min(drawable.x / logical.x, drawable.y / logical.y));
  // Whole pixels, so that the phone's screen (the engine's screen) has an integral size.
  float w = std::floor(logical.x * scale_), h = std::floor(logical.y * scale_);
  float x0 = std::floor((drawable.x - w) / 2), y0 = std::floor((drawable.y - h) / 2);
  float phoneW = std::floor(kPhoneWidth * scale_);
  phone_ = Rect(x0, y0, phoneW, h);
  panel_ = panel ? Rect(x0 + phoneW, y0, w - phoneW, h) : Rect(x0 + phoneW, y0, 0, h);
}

Vector2 PhoneLayout::WindowToDrawable(Vector2 p) const {
  // A window side of zero counts as unscaled, which avoids a division by zero.
  float sx = window_.x > 0 ? drawable_.x / window_.x : 1;
  float sy = window_.y > 0 ? drawable_.y / window_.y : 1;
  return {p.x * sx, p.y * sy};
}

Vector2 PhoneLayout::DrawableToScreen(Vector2 p) const { return {p.x - phone_.x, phone_.y + phone_.height - p.y}; }

Vector2 PhoneLayout::ScreenToDrawable(Vector2 p) const { return {p.x + phone_.x, phone_.y + phone_.height - p.y}; }

Vector2 PhoneLayout::DrawableToPanel(Vector2 p) const { return {(p.x - panel_.x) / scale_, (p.y - panel_.y) / scale_}; }
