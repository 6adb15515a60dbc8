#pragma once
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"

// Where the phone's screen and the toy panel go in the window. The window shows a fixed
// logical layout — the phone (540 × 960) with the panel (320 wide) to its right — scaled
// uniformly to the window's drawable pixels and centred (letterboxed). Rectangles are in
// drawable pixels with the origin at the top left, as SDL draws.
class PhoneLayout {
 public:
  static constexpr float kPhoneWidth = 540;
  static constexpr float kPhoneHeight = 960;
  static constexpr float kPanelWidth = 320;

  PhoneLayout() = default;
  // drawable: the renderer's output size; window: the window's size in screen coordinates
  // (they differ on high-density screens); panel: whether the toy panel is shown.
  PhoneLayout(engine::Vector2 drawable, engine::Vector2 window, bool panel);
  // The same for a phone of another logical height (540 wide: a taller phone's screen).
  PhoneLayout(engine::Vector2 drawable, engine::Vector2 window, bool panel, float phoneHeight);

  // The logical size of the whole layout.
  static engine::Vector2 LogicalSize(bool panel);
  // Drawable pixels per logical pixel.
  float scale() const { return scale_; }
  const engine::Rect& phone() const { return phone_; }
  const engine::Rect& panel() const { return panel_; }
  bool hasPanel() const { return hasPanel_; }
  engine::Vector2 drawable() const { return drawable_; }

  // A window point (mouse, or a finger's normalised position times the window size) in
  // drawable pixels.
  engine::Vector2 WindowToDrawable(engine::Vector2 window) const;
  // A drawable point in the engine's screen space: pixels of the phone's screen, origin at
  // its bottom left, y upwards.
  engine::Vector2 DrawableToScreen(engine::Vector2 drawable) const;
  // An engine screen point in drawable pixels (the inverse of DrawableToScreen).
  engine::Vector2 ScreenToDrawable(engine::Vector2 screen) const;
  // A point in the panel's logical space (origin at its top left).
  engine::Vector2 DrawableToPanel(engine::Vector2 drawable) const;
  // Moves the phone sideways (the vibration's shake), keeping the panel where it is.
  void ShiftPhone(float dx) { phone_.x += dx; }

 private:
  engine::Vector2 drawable_{};
  engine::Vector2 window_{};
  float scale_ = 1;
  engine::Rect phone_{};
  engine::Rect panel_{};
  bool hasPanel_ = false;
};
