#pragma once
#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/tween/TweenHandle.h"
#include "game/sound/SoundEffects.h"

namespace engine {
class Fields;
}

// Base of every screen and dialog of the main scene. A screen is visible while its node is
// active; the screen manager switches between full screens with the horizontal slides below.
class UIBase : public engine::Component {
  DODA_COMPONENT(UIBase)

 public:
  // Seconds a slide takes.
  static constexpr float SLIDE_TIME = 0.25f;
  // How far off screen a slide starts or ends, in screen widths.
  static constexpr float SLIDE_DISTANCE = 1.2f;

  // Set in the scene; nothing depends on it.
  bool disableBabble = false;

  UIBase() = default;
  UIBase(const UIBase& other) : engine::Component(other), disableBabble(other.disableBabble) {}

  void Describe(engine::Fields& f) override;

  // Makes the screen visible.
  virtual void Show();
  // Hides the screen.
  virtual void Hide();
  // One-time initialisation after the game data is loaded (the screen manager's Load).
  virtual void Init() {}

  // Slides the screen off to the left (or right) and hides it when the slide ends.
  void ShiftOut(bool left);
  // Places the screen off to the right (or left) and slides it in to the centre.
  void ShiftIn(bool left);

 protected:
  // Plays an effect when the sound manager exists (screens run without one in some tests).
  static void PlayEffect(SoundEffects sound);

  // The screen's layout rectangle, for writing.
  engine::RectTransform& Rect();

 private:
  // A slide still running is ended before the next one starts, so that an old slide-out cannot
  // hide the screen after it has been brought back.
  engine::TweenHandle _slide;
};
