/*
 * Counts down to arming a prank: Show resets the state, and Update moves it through the wait, the
 * arming and the closing phase.
 */
#include "game/ui/dialogs/UIDialogPrankActivateTimer.h"

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "game/data/prank/PrankData.h"
#include "game/ui/UIManager.h"

void UIDialogPrankActivateTimer::Describe(engine::Fields& f) {
  UIBase::Describe(f);
  f("waitTime", waitTime)("postActivateTime", postActivateTime)("imageFill", imageFill);
}

void UIDialogPrankActivateTimer::Show(PrankData& prankData) {
  // Only the address is kept, so the prank must stay alive until the countdown has ended.
  _prankData = &prankData;
  if (imageFill) imageFill->SetFillAmount(0);
  _timer = 0;
  _inPost = false;
  UIBase::Show();
}

void UIDialogPrankActivateTimer::Update() {
  _timer += engine::Time::deltaTime();
  // With both times at 5, the ring is half full at 5 seconds and full at 10. The 0.001 test also
  // avoids dividing zero by zero on a zero-length countdown.
  if (imageFill) imageFill->SetFillAmount(_timer > 0.001f ? _timer / (waitTime + postActivateTime) : 0.0f);
  if (_timer > waitTime) {
    if (!_inPost) {
      _inPost = true;
      if (_prankData) {
        _prankData->ToggleActive(true);
      } else {
        engine::Debug::LogError("UIDialogPrankActivateTimer: no prank to arm");
      }
    }
  } else if (!_inPost) {
    return;
  }
  // Also reached in the frame that arms the prank, so one 11-second frame would arm it and close
  // the dialog together.
  if (_timer > waitTime + postActivateTime) {
    Hide();
    if (UIManager* manager = UIManager::instance()) {
      manager->ShowPrankModeInProgress(_prankData ? _prankData->blePrankMode : BLEConstants::Modes::Default);
    }
  }
}
