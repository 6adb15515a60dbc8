#pragma once
#include "engine/assets/Sprite.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/sound/SoundEffects.h"

namespace engine {
class Fields;
}

// Base of every button of the status bar: an icon with an on and an off picture, a tappable
// control and a tap sound. On its first frame (the first time the bar is visible) the icon is
// set to the off picture and the subclass's Init() runs; listeners registered there stay for
// the life of the app.
class UIStatusButton : public engine::Component {
  DODA_COMPONENT(UIStatusButton)

 public:
  // The button's icon; may be absent.
  engine::Ref<engine::Image> imageIcon;
  // Icon of the on state.
  const engine::Sprite* spriteOn = nullptr;
  // Icon of the off state.
  const engine::Sprite* spriteOff = nullptr;
  // The tappable control.
  engine::Ref<engine::Button> button;
  // Hide the whole button while its state is off.
  bool hideIfOff = false;
  // Played on tap; None for silence.
  SoundEffects tapSound = SoundEffects::None;

  void Describe(engine::Fields& f) override;
  // First frame: the off icon, then Init().
  void Start() override;

 protected:
  // The subclass's one-time set-up.
  virtual void Init() {}
  // Plays tapSound unless it is None.
  void PlayTapSound();
  // Sets the icon's picture when there is an icon.
  void SetIcon(const engine::Sprite* sprite);
  // Shows or hides the whole button.
  void SetVisible(bool visible);
  // Calls `action` on every tap of `button`; an error line when there is no button.
  template <class T>
  void OnTap(void (T::*action)());

 private:
  void LogMissingButton() const;
};

template <class T>
void UIStatusButton::OnTap(void (T::*action)()) {
  if (!button) {
    LogMissingButton();
    return;
  }
  button->onClick.AddListener([self = engine::Ref<T>(static_cast<T*>(this)), action] {
    if (self) (self.get()->*action)();
  });
}
