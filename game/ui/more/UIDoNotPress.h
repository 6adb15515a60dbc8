#pragma once
#include "engine/assets/Sprite.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/comms/HLSequences.h"
#include "game/ui/UIBase.h"

namespace engine {
class Fields;
class Node;
}  // namespace engine

// Do Not Press: one big button. Holding it makes the toy talk (a voice line at once and one
// every ten seconds), the phone vibrate ever faster and the action lines around the button
// shake harder the longer it is held.
class UIDoNotPress : public UIBase {
  DODA_DESCRIBED_COMPONENT(UIDoNotPress)

 public:
  // Seconds into a hold before the first vibration.
  static constexpr float VIBRATE_MAX_TIME = 3.0f;
  // Seconds between voice lines while held.
  static constexpr float TIME_FOR_NEXT_MESSAGE = 10.0f;
  // The voice lines, played in turn and wrapping round.
  static constexpr HLSequences FIRST_LINE = HLSequences::e_HLS_Button_01;
  static constexpr HLSequences LAST_LINE = HLSequences::e_HLS_Button_14;
  // How far (units) the action lines may wander from their rest before a step turns back.
  static constexpr float SHAKE_LIMIT = 5.0f;

  UIDoNotPress() = default;

  // The big button's picture, swapped between buttonUp and buttonDown.
  engine::Ref<engine::Image> imageButton;
  const engine::Sprite* buttonUp = nullptr;
  const engine::Sprite* buttonDown = nullptr;
  // Shown and shaken while the button is held.
  engine::Ref<engine::Node> actionLines;
  engine::Ref<engine::Button> buttonBack;

  void Describe(engine::Fields& f) override;
  // First frame: the back button, and the big button's press and release.
  void Start() override;
  // Every showing: the button released.
  void OnEnable() override;
  // While held: the shake, the vibrations and the voice lines.
  void Update() override;

  // The big button pressed: a voice line, the pressed picture, the action lines.
  void DoNotPressDown();
  // The big button released: back to rest.
  void DoNotPressUp();

  bool pressed() const { return _on; }
  // The voice line the next press (or the next ten seconds of holding) plays.
  HLSequences nextLine() const { return _current; }

  // Seconds to the next vibration.
  float vibrateTimer = 0;

 private:
  void ResetButton();
  void PlayNextLine();

  bool _on = false;
  float _timeOn = 0;
  float _msgTimer = 0;
  // Kept across showings: the lines go on where the last hold stopped.
  HLSequences _current = FIRST_LINE;
};
