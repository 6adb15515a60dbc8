/*
 * Holding the big picture starts an effect that grows with the holding time: the action lines
 * shake wider, the phone vibrates more often and the toy speaks line after line. Pointer down sets
 * _on, which lets Update run; pointer up resets everything except _current, so the next press
 * continues with the following line.
 */
#include "game/ui/more/UIDoNotPress.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/devices/Devices.h"
#include "engine/devices/IVibration.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "engine/ui/EventTrigger.h"
#include "game/comms/BLEManager.h"
#include "game/korvane/AnalyticsManager.h"
#include "game/ui/ScreenActions.h"

namespace {

// One shake step along an axis: on by r, or back by r when that would leave the limit.
float Shake(float at, float r) { return std::fabs(at + r) > UIDoNotPress::SHAKE_LIMIT ? at - r : at + r; }

}  // namespace

void UIDoNotPress::Describe(engine::Fields& f) {
  UIBase::Describe(f);
  f("imageButton", imageButton)("buttonUp", buttonUp)("buttonDown", buttonDown)("actionLines", actionLines);
  f("buttonBack", buttonBack);
}

void UIDoNotPress::Start() {
  if (buttonBack) buttonBack->onClick.AddListener([] {
    ScreenActions::Goto(SubMenus::More);
    ScreenActions::PlaySfx(SoundEffects::MainMenuTap);
  });
  if (!imageButton) return;
  engine::Node& big = imageButton->node();
  // An event trigger already on the node is reused, and one is added only when there is none.
  auto* trigger = big.GetComponent<engine::EventTrigger>();
  if (!trigger) trigger = big.AddComponent<engine::EventTrigger>();
  const engine::Ref<UIDoNotPress> self(this);
  trigger->AddListener(engine::EventTriggerType::PointerDown, [self](engine::PointerEventData&) {
    if (self) self->DoNotPressDown();
  });
  trigger->AddListener(engine::EventTriggerType::PointerUp, [self](engine::PointerEventData&) {
    if (self) self->DoNotPressUp();
  });
}

void UIDoNotPress::OnEnable() { ResetButton(); }

// Also runs at each showing, so a hold cut short by leaving the screen does not carry on. The
// shake has moved the action lines, so they return to the centre with their depth kept.
void UIDoNotPress::ResetButton() {
  if (imageButton) imageButton->SetSprite(buttonUp);
  if (actionLines) {
    actionLines->SetActive(false);
    engine::Vector3 at = engine::RectTransform::GetLocalPosition(*actionLines);
    engine::RectTransform::SetLocalPosition(*actionLines, {0, 0, at.z});
  }
  _on = false;
  _timeOn = 0;
  _msgTimer = 0;
}

void UIDoNotPress::DoNotPressDown() {
  vibrateTimer = VIBRATE_MAX_TIME;
  if (imageButton) imageButton->SetSprite(buttonDown);
  if (actionLines) actionLines->SetActive(true);
  _on = true;
  PlayNextLine();
  ScreenActions::PlaySfx(SoundEffects::GoofyTap);
  AnalyticsManager::SendDoNotPress();
}

void UIDoNotPress::DoNotPressUp() { ResetButton(); }

// Stepping by one relies on the sequences from FIRST_LINE to LAST_LINE having consecutive values.
// The step happens even without a link.
void UIDoNotPress::PlayNextLine() {
  if (BLEManager* link = ScreenActions::Link()) link->PlaySequence(_current);
  _current = _current == LAST_LINE ? FIRST_LINE : static_cast<HLSequences>(static_cast<int>(_current) + 1);
}

void UIDoNotPress::Update() {
  if (!_on) return;
  const float dt = engine::Time::deltaTime();
  _timeOn += dt;
  // The step grows with the holding time: after 2 s each axis moves by up to 2 units a frame.
  const float r1 = engine::Random::RangeFloat(-1, 1) * _timeOn;
  const float r2 = engine::Random::RangeFloat(-1, 1) * _timeOn;
  if (actionLines) {
    engine::Vector3 at = engine::RectTransform::GetLocalPosition(*actionLines);
    engine::RectTransform::SetLocalPosition(*actionLines, {Shake(at.x, r1), Shake(at.y, r2), at.z});
  }
  vibrateTimer -= dt;
  if (vibrateTimer < 0) {
    engine::Devices::vibration()->Vibrate();
    // The interval shrinks with the holding time, down to one second from nine seconds on.
    vibrateTimer += std::max(VIBRATE_MAX_TIME / _timeOn * 3, 1.0f);
  }
  _msgTimer += dt;
  if (_msgTimer > TIME_FOR_NEXT_MESSAGE) {
    // Subtracting instead of zeroing carries the overshoot into the next wait, so long frames do
    // not delay later lines.
    _msgTimer -= TIME_FOR_NEXT_MESSAGE;
    PlayNextLine();
  }
}
