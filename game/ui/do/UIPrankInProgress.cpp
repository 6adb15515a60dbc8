/*
 * Shows the prank or mode running on the toy and leaves the screen when it ends, by the cancel
 * button or by the toy's own report. SetMode records what is running; while visible, a task keeps
 * asking the toy for its mode, and the answers come back as UpdateToyMode events. Both ways of
 * ending meet in OnCancel, which disarms the pranks, picks the screen to return to and resets the
 * mode to Default. Showing and hiding the screen also switch the link's disableBabbleBack flag and
 * the bottom bar.
 */
#include "game/ui/do/UIPrankInProgress.h"

#include "engine/core/Awaitables.h"
#include "engine/core/Debug.h"
#include "engine/core/Node.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "game/comms/BLEManager.h"
#include "game/data/prank/PrankManager.h"
#include "game/localization/LocalizationManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/IUIMode.h"
#include "game/ui/ScreenActions.h"
#include "game/ui/UIManager.h"
#include "game/utils/EventManager.h"

namespace {

void SetBabbleBack(bool value) {
  if (BLEManager::HasInstance()) BLEManager::instance()->disableBabbleBack = value;
}

}  // namespace

UIPrankInProgress::~UIPrankInProgress() {
  // The listener is added in Start, so a screen destroyed before its first frame has nothing to
  // remove.
  if (_listening && EventManager::HasInstance()) {
    EventManager::instance().RemoveListener(GameEventIDs::UpdateToyMode,
                                            GameEventCallback(this, &UIPrankInProgress::OnUpdateToyMode));
  }
}

void UIPrankInProgress::Describe(engine::Fields& f) {
  UIBase::Describe(f);
  f("buttonCancelPrank", buttonCancelPrank)("textMessage", textMessage)("textCancelButton", textCancelButton);
  f("imageMode", imageMode)("spritePrank", spritePrank)("spritePartyMode", spritePartyMode)(
      "spriteNightMode", spriteNightMode);
}

void UIPrankInProgress::Start() {
  engine::Ref<UIPrankInProgress> self(this);
  if (buttonCancelPrank) buttonCancelPrank->onClick.AddListener([self] {
    if (self) self->OnCancel(true);
  });
  EventManager::instance().AddListener(GameEventIDs::UpdateToyMode,
                                       GameEventCallback(this, &UIPrankInProgress::OnUpdateToyMode));
  _listening = true;
}

void UIPrankInProgress::OnEnable() {
  SetBabbleBack(false);
  EventManager::instance().SendEvent(GameEventIDs::HideBottomBar);
  StartTask(CheckMode());
  engine::Debug::Log("Check modes PIP");
}

// Repeated each frame, so a bottom bar that something else brings up while this screen is enabled
// is hidden again.
void UIPrankInProgress::LateUpdate() { EventManager::instance().SendEvent(GameEventIDs::HideBottomBar); }

void UIPrankInProgress::OnDisable() {
  SetBabbleBack(true);
  EventManager::instance().SendEvent(GameEventIDs::ShowBottomBar);
  StopAllTasks();
}

// The prank texts and picture are the starting choice, and only Party and Nighttime replace them,
// so any other mode reads as a prank. A missing picture leaves the previous one in place.
void UIPrankInProgress::SetMode(BLEConstants::Modes mode) {
  _mode = mode;
  LocalizationKeys message = LocalizationKeys::ID_PrankInProgess;
  LocalizationKeys button = LocalizationKeys::ID_EndPrank;
  const engine::Sprite* picture = spritePrank;
  if (mode == BLEConstants::Modes::Party) {
    message = LocalizationKeys::ID_PartyModeProgess;
    button = LocalizationKeys::ID_EndParty;
    picture = spritePartyMode;
  } else if (mode == BLEConstants::Modes::Nighttime) {
    message = LocalizationKeys::ID_NightModeInProgess;
    button = LocalizationKeys::ID_EndNight;
    picture = spriteNightMode;
  }
  if (imageMode && picture) imageMode->SetSprite(picture);
  if (textMessage) textMessage->SetText(Localized(message));
  if (textCancelButton) textCancelButton->SetText(Localized(button));
}

// The first request goes out after the delay plus one interval. OnDisable stops the task, and
// OnEnable starts a new one at the next showing.
engine::Task UIPrankInProgress::CheckMode() {
  co_await engine::Seconds(CHECK_MODE_DELAY);
  while (node().activeInHierarchy()) {
    co_await engine::Seconds(CHECK_MODE_INTERVAL);
    if (BLEManager::HasInstance()) BLEManager::instance()->RequestCurrentMode();
  }
}

void UIPrankInProgress::OnUpdateToyMode(const GameEventArgs* args) {
  auto* report = dynamic_cast<const UpdateToyModeArgs*>(args);
  if (!report) return;
  // Only a change from something running to Default counts as an end. Once OnCancel has reset
  // _mode, further Default reports stop here.
  if (report->mode != BLEConstants::Modes::Default || _mode == BLEConstants::Modes::Default) return;
  if (UIManager::HasInstance() && UIManager::instance()->ToyStartPending()) {
    // The toy answered before the prank or mode reached it (a focus check in the 5 s wait).
    engine::Debug::Log("PIP OnUpdateToyMode: Default before the start, ignored");
    return;
  }
  engine::Debug::Log("PIP OnUpdateToyMode: " + ToString(report->mode));
  OnCancel(false);
}

// The button passes true so that the toy is told to return to its default mode; a report from the
// toy passes false, as it is already there. The flag _inCancel turns away a second call that
// arrives while the pranks are being disarmed or the screen is changing.
void UIPrankInProgress::OnCancel(bool setToDefault) {
  SetBabbleBack(true);
  if (_inCancel) return;
  _inCancel = true;
  engine::Debug::Log("On cancel " + ToString(_mode));
  UIManager* manager = UIManager::HasInstance() ? UIManager::instance() : nullptr;
  PrankManager& pranks = PrankManager::instance();
  // Read before any screen change, since leaving can deactivate this node. A hidden screen still
  // disarms the pranks but does not navigate.
  const bool visible = node().activeInHierarchy();
  switch (_mode) {
    case BLEConstants::Modes::Default:
      break;
    case BLEConstants::Modes::Party:
    case BLEConstants::Modes::Nighttime: {
      pranks.DisableAllPranks(setToDefault);
      if (visible && manager) {
        const bool party = _mode == BLEConstants::Modes::Party;
        // The mode screen only shows Off selected (it sends nothing); the end is heard here.
        if (SoundManager::HasInstance()) {
          SoundManager::instance()->PlayAudioSFX(party ? SoundEffects::PartyModeDeactivate
                                                       : SoundEffects::NightModeDeactivate);
        }
        if (auto* modeScreen = dynamic_cast<IUIMode*>(manager->GetSubMenu(SubMenus::Mode))) {
          modeScreen->SetMode(party ? IUIMode::Mode::Party : IUIMode::Mode::Night);
        } else {
          engine::Debug::LogError("UIPrankInProgress: slot Mode holds no UIMode");
        }
        manager->GotoSubMenu(SubMenus::Mode);
      }
      break;
    }
    default: {
      PrankData* prank = _mode == BLEConstants::Modes::Custom ? pranks.GetCustomPrank() : pranks.GetPrank(_mode);
      pranks.DisableAllPranks(setToDefault);
      if (visible && manager) manager->GotoSubMenu(SubMenus::PrankDetail);
      // Sent after the switch, so that the detail screen is already visible when it takes the
      // prank and its preview can start flipping.
      EventManager::instance().SendEvent(GameEventIDs::SelectPrank, SelectPrankArgs(prank, 0));
      break;
    }
  }
  StopAllTasks();
  // Cleared only after the switch above, which needs the old mode to choose the texts, the sound
  // and the target screen.
  _mode = BLEConstants::Modes::Default;
  _inCancel = false;
}
