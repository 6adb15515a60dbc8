/*
 * Switches between full screens, opens dialogs and reacts to what the toy reports. GotoSubMenu is
 * the way screens change, and the Show... dialog calls look up a slot by interface, show it and
 * record it for HideModal. Mode reports arrive as UpdateToyMode events: OnUpdateToyMode turns them
 * into screens, while OnGotMode only ends a waiting mode watch. That watch is a task prepared in
 * advance, started when the app gains focus and replaced by a fresh one whenever it is stopped or
 * answered.
 */
#include "game/ui/UIManager.h"

#include <utility>

#include <fmt/format.h>

#include "engine/core/Awaitables.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/devices/Devices.h"
#include "engine/devices/IUrlOpener.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "game/comms/BLEManager.h"
#include "game/data/prank/PrankData.h"
#include "game/data/prank/PrankManager.h"
#include "game/localization/LocalizationManager.h"
#include "game/ui/IUIBLESettings.h"
#include "game/ui/IUIBottomBar.h"
#include "game/ui/IUIDialogConfirm.h"
#include "game/ui/IUIDialogEnterTime.h"
#include "game/ui/IUIDialogMessage.h"
#include "game/ui/IUIDialogPrankActivateTimer.h"
#include "game/ui/IUIMode.h"
#include "game/ui/IUIPrankInProgress.h"
#include "game/ui/ScreenActions.h"
#include "game/utils/EventManager.h"
#include "korvane/utils/EnumArrayFields.h"
#include "korvane/utils/EnumType.h"

UIManager::UIManager() : subMenus(Korvane::Utils::EnumType<SubMenus>{}) {}

void UIManager::Describe(engine::Fields& f) {
  f("subMenus", static_cast<Korvane::Utils::EnumArray<engine::Ref<UIBase>>&>(subMenus), engine::IndexedBy<SubMenus>{});
  f("menuCamera", menuCamera)("uIBottomBar", uIBottomBar);
}

// The mode watch is prepared before anything can start it, since CheckMode moves the prepared task
// into the running one.
void UIManager::Start() {
  _coBLECheck = WatchForModeChange();

  IUIBottomBar* bar = dynamic_cast<IUIBottomBar*>(uIBottomBar.get());
  // The scene may point at another component of the bar's node, so the node's components are
  // searched for the first that implements the interface.
  if (!bar && uIBottomBar) {
    engine::Node& barNode = uIBottomBar->node();
    for (std::size_t i = 0; i < barNode.componentCount() && !bar; ++i) {
      bar = dynamic_cast<IUIBottomBar*>(barNode.component(i));
    }
  }
  if (bar) {
    bar->Init();
  } else {
    engine::Debug::LogWarning("UIManager: no status bar in uIBottomBar");
  }

  // Home is already the current menu at this point, so nothing slides: Home is shown and the other
  // screens are hidden.
  GotoSubMenu(SubMenus::Home);

  // An address no browser took is shown to the user instead of vanishing in the log.
  engine::Devices::urlOpener()->SetOnFailed([self = engine::Ref<UIManager>(this)](const std::string& url,
                                                                                   const std::string&) {
    engine::Engine* engine = engine::Engine::current();
    if (!self || !engine) return;
    // The dialog is opened from the main thread's queue. The manager may be gone by the time the
    // post runs, so it is tested again there.
    engine->mainThread().Post([self, url] {
      if (!self || !LocalizationManager::HasInstance()) return;
      std::string text = LocalizationManager::instance()->GetLocalized(LocalizationKeys::ID_NoBrowser);
      // Replaces the first $VALUE, which is 6 characters long. A text without it is shown
      // unchanged.
      if (auto at = text.find("$VALUE"); at != std::string::npos) text.replace(at, 6, url);
      self->ShowDialogMessage(text, LocalizationManager::instance()->GetLocalized(LocalizationKeys::ID_OK), nullptr);
    });
  });

  // So is an address the deployment has not set up (a built-in placeholder).
  Korvane::Core::AppAddresses::SetOnUnavailable([self = engine::Ref<UIManager>(this)](const std::string& address) {
    if (!self || !LocalizationManager::HasInstance()) return;
    std::string text = LocalizationManager::instance()->GetLocalized(LocalizationKeys::ID_AddressNotSetUp);
    if (auto at = text.find("$VALUE"); at != std::string::npos) text.replace(at, 6, address);
    self->ShowDialogMessage(text, LocalizationManager::instance()->GetLocalized(LocalizationKeys::ID_OK), nullptr);
  });

  EventManager::instance().AddListener(GameEventIDs::UpdateToyMode,
                                       GameEventCallback(this, &UIManager::OnUpdateToyMode));

  if (BLEManager::HasInstance()) {
    BLEManager::instance()->onToyDisconnectedWhileConnected = [self = engine::Ref<UIManager>(this)] {
      if (self) self->OnToyDisconnected();
    };
  }
}

void UIManager::OnApplicationFocus(bool focus) { CheckMode(focus); }

// The slide direction follows the order of the SubMenus values: going from slot 2 to slot 5 passes
// true, going back passes false. Reordering the enum therefore changes how screens move. Empty
// slots are skipped, but the current menu is still updated.
void UIManager::GotoSubMenu(SubMenus newSubMenu) {
  const SubMenus current = _currentMenu;
  const bool changed = newSubMenu != current;
  const bool left = static_cast<int32_t>(current) < static_cast<int32_t>(newSubMenu);
  if (changed) {
    if (UIBase* old = subMenus[current].get()) old->ShiftOut(left);
  }
  for (int i = 0; i < subMenus.Length(); ++i) {
    UIBase* screen = subMenus[i].get();
    if (!screen) continue;
    if (i == static_cast<int32_t>(newSubMenu)) {
      screen->Show();
      if (changed) screen->ShiftIn(left);
    } else if (i != static_cast<int32_t>(current)) {
      screen->Hide();
    }
  }
  // Going to the screen already shown keeps the previous menu, so a back button still leads to the
  // earlier screen.
  if (changed) _previousMenu = current;
  _currentMenu = newSubMenu;
}

// Nothing here records that it ran, so the caller must see to it that it is called a single time.
void UIManager::Load() {
  for (auto& slot : subMenus) {
    if (UIBase* screen = slot.get()) screen->Init();
  }
}

UIBase* UIManager::GetSubMenu(SubMenus subMenu) const { return subMenus[subMenu].get(); }

template <class I>
I* UIManager::SlotAs(SubMenus subMenu, std::string_view what) const {
  UIBase* screen = subMenus[subMenu].get();
  // The cast gives null both for an empty slot and for a screen of another type, so one check
  // covers the two cases.
  I* typed = dynamic_cast<I*>(screen);
  DODA_FAIL_COND_V_MSG(!typed, nullptr, fmt::format("UIManager: slot {} holds no {}", ToString(subMenu), what));
  return typed;
}

// Only the latest dialog is remembered. If one opens over another, HideModal hides the later one
// and leaves the earlier as it is.
void UIManager::SetModal(SubMenus subMenu) { _modalMenu = subMenus[subMenu]; }

void UIManager::ShowDialogConfirm(const std::string& question, std::function<void()> onYesCallback,
                                  std::function<void()> onNoCallback) {
  auto* dialog = SlotAs<IUIDialogConfirm>(SubMenus::DialogConfirm, "UIDialogConfirm");
  if (!dialog) return;
  dialog->Show(question, std::move(onYesCallback), std::move(onNoCallback));
  SetModal(SubMenus::DialogConfirm);
}

void UIManager::ShowDialogConfirm(const std::string& question, const std::string& button1, const std::string& button2,
                                  std::function<void()> onYesCallback, std::function<void()> onNoCallback) {
  auto* dialog = SlotAs<IUIDialogConfirm>(SubMenus::DialogConfirm, "UIDialogConfirm");
  if (!dialog) return;
  dialog->Show(question, button1, button2, std::move(onYesCallback), std::move(onNoCallback));
  SetModal(SubMenus::DialogConfirm);
}

void UIManager::ShowDialogConfirmLeaveApp(const std::string& question, std::function<void()> onYesCallback,
                                          std::function<void()> onNoCallback) {
  // Uses the same interface as the plain confirmation but a slot of its own, so the two dialogs
  // keep separate screens.
  auto* dialog = SlotAs<IUIDialogConfirm>(SubMenus::DialogConfirmLeaveApp, "UIDialogConfirm");
  if (!dialog) return;
  dialog->Show(question, Localized(LocalizationKeys::ID_Continue), Localized(LocalizationKeys::ID_GoBack),
               std::move(onYesCallback), std::move(onNoCallback));
  SetModal(SubMenus::DialogConfirmLeaveApp);
}

void UIManager::ShowDialogEnterTime(const std::string& time, const std::string& question,
                                    std::function<void(const std::string&)> onYesCallback,
                                    std::function<void()> onNoCallback) {
  auto* dialog = SlotAs<IUIDialogEnterTime>(SubMenus::DialogEnterTime, "UIDialogEnterTime");
  if (!dialog) return;
  dialog->Show(time, question, std::move(onYesCallback), std::move(onNoCallback));
  SetModal(SubMenus::DialogEnterTime);
}

void UIManager::ShowDialogMessage(const std::string& message, const std::string& buttonText,
                                  std::function<void()> onCallback) {
  auto* dialog = SlotAs<IUIDialogMessage>(SubMenus::DialogMessage, "UIDialogMessage");
  if (!dialog) return;
  dialog->Show(message, buttonText, std::move(onCallback));
  SetModal(SubMenus::DialogMessage);
}

void UIManager::ShowDialogMessageIOS(const std::string& message, const std::string& buttonText,
                                     std::function<void()> onCallback) {
  auto* dialog = SlotAs<IUIDialogMessage>(SubMenus::DialogMessageIOS, "UIDialogMessage");
  if (!dialog) return;
  dialog->Show(message, buttonText, std::move(onCallback));
  SetModal(SubMenus::DialogMessageIOS);
}

void UIManager::ShowDialogPrankActivate(PrankData& _prankData) {
  auto* dialog = SlotAs<IUIDialogPrankActivateTimer>(SubMenus::DialogPrankActivateTimer, "UIDialogPrankActivateTimer");
  if (!dialog) return;
  dialog->Show(_prankData);
  SetModal(SubMenus::DialogPrankActivateTimer);
}

void UIManager::ShowPrankModeInProgress(BLEConstants::Modes mode) {
  // The switch comes first, so SetMode acts on a screen that is already shown. If the slot lacks
  // the interface, the switch has still happened.
  GotoSubMenu(SubMenus::PrankInProgress);
  if (auto* screen = SlotAs<IUIPrankInProgress>(SubMenus::PrankInProgress, "UIPrankInProgress")) screen->SetMode(mode);
}

void UIManager::Hide(SubMenus subMenu) {
  if (UIBase* screen = subMenus[subMenu].get()) screen->Hide();
}

void UIManager::HideModal() {
  if (UIBase* modal = _modalMenu.get()) modal->Hide();
  _modalMenu = nullptr;
}

void UIManager::OnToyDisconnected() {
  // The pairing screen is told whichever screen is current.
  if (auto* pairing = SlotAs<IUIBLESettings>(SubMenus::BLESettings, "UIBLESettings")) pairing->ToyDisconnected();
}

void UIManager::OnUpdateToyMode(const GameEventArgs* args) {
  // A null argument or another argument type gives null here and is ignored.
  auto* report = dynamic_cast<const UpdateToyModeArgs*>(args);
  if (!report) return;
  UIBase* inProgress = subMenus[SubMenus::PrankInProgress].get();
  // While the in-progress screen is visible, reports do not restart or replace it. The check
  // includes the parents, so a screen under a hidden parent does not count as visible.
  if (inProgress && inProgress->node().activeInHierarchy()) return;
  const BLEConstants::Modes mode = report->mode;
  engine::Debug::Log("UIMAN OnUpdateToyMode: " + ToString(mode));
  // The pairing screen's connected panel is not swapped for another screen under the user's
  // finger: it tells what the toy runs, and its OK button leads there.
  BLEManager* link = BLEManager::HasInstance() ? BLEManager::instance() : nullptr;
  if (_currentMenu == SubMenus::BLESettings) {
    auto* pairing = SlotAs<IUIBLESettings>(SubMenus::BLESettings, "UIBLESettings");
    if (pairing && pairing->HoldToyReport(mode, link && link->lostWhileToyBusy())) {
      engine::Debug::Log("UIMAN OnUpdateToyMode: held by the pairing screen");
      // A held report never reaches ShowToyMode, so the flag that it clears for a running prank or
      // mode is cleared here.
      if (link && mode != BLEConstants::Modes::Default) link->disableBabbleBack = false;
      return;
    }
  }
  ShowToyMode(mode);
}

// Also changes state besides the screen: a running prank or mode clears disableBabbleBack, and a
// prank is marked active and announced as selected.
void UIManager::ShowToyMode(BLEConstants::Modes mode) {
  switch (mode) {
    case BLEConstants::Modes::Bathroom:
    case BLEConstants::Modes::Bed:
    case BLEConstants::Modes::Fridge:
    case BLEConstants::Modes::Captive:
    case BLEConstants::Modes::Custom: {
      if (BLEManager::HasInstance()) BLEManager::instance()->disableBabbleBack = false;
      if (PrankData* prank = PrankManager::instance().GetPrank(mode)) {
        // Marked before the event is sent, so that listeners already see the prank as active. If
        // no prank is found for the mode, the in-progress screen still opens, without a selection.
        prank->active = true;
        EventManager::instance().SendEvent(GameEventIDs::SelectPrank, SelectPrankArgs(prank, 0));
      }
      ShowPrankModeInProgress(mode);
      break;
    }
    case BLEConstants::Modes::Party:
    case BLEConstants::Modes::Nighttime: {
      if (BLEManager::HasInstance()) BLEManager::instance()->disableBabbleBack = false;
      const bool party = mode == BLEConstants::Modes::Party;
      // The mode screen is set to match although the in-progress screen is the one shown next. If
      // it is missing, only this step is skipped.
      if (auto* modeScreen = SlotAs<IUIMode>(SubMenus::Mode, "UIMode")) {
        modeScreen->SetMode(party ? IUIMode::Mode::Party : IUIMode::Mode::Night);
      }
      ShowPrankModeInProgress(mode);
      break;
    }
    // Default and the modes not listed leave the current screen as it is.
    default:
      break;
  }
}

void UIManager::CheckMode(bool check) {
  engine::Debug::Log(std::string("A:CheckMode:") + (check ? "True" : "False"));
  if (!check) {
    ResetModeWatch();
    // A watch stopped during its wait never gets to the line that removes its listener, so it is
    // removed here.
    EventManager::instance().RemoveListener(GameEventIDs::UpdateToyMode, GameEventCallback(this, &UIManager::OnGotMode));
    return;
  }
  // Without a connected toy there is nobody to answer, and the silence would wrongly count as a
  // lost toy.
  if (!BLEManager::HasInstance() || !BLEManager::instance()->IsConnectedToToy()) return;
  ResetModeWatch();
  // The move uses up the prepared task. ResetModeWatch has to fill _coBLECheck again before
  // another start, which is why it runs just before this.
  _coBLECheckRunning = StartTask(std::move(_coBLECheck));
}

// The handle is kept because ToyStartPending reads it to tell whether the start is still under
// way.
void UIManager::StartToyStart(engine::Task task) { _toyStart = StartTask(std::move(task)); }

// The running task is stopped before its handle is cleared, since the handle is what StopTask
// needs. The new task only sits ready: its request and its wait begin when CheckMode starts it.
void UIManager::ResetModeWatch() {
  StopTask(_coBLECheckRunning);
  _coBLECheckRunning = {};
  _coBLECheck = WatchForModeChange();
}

// An answer within the five seconds stops the watch, so the code after the wait, which reports a
// lost toy, does not run. The same event also reaches OnUpdateToyMode, which handles the mode
// itself.
void UIManager::OnGotMode(const GameEventArgs*) {
  ResetModeWatch();
  EventManager::instance().RemoveListener(GameEventIDs::UpdateToyMode, GameEventCallback(this, &UIManager::OnGotMode));
}

engine::Task UIManager::WatchForModeChange() {
  // The listener is added before the request goes out, so that a quick answer is not missed.
  EventManager::instance().AddListener(GameEventIDs::UpdateToyMode, GameEventCallback(this, &UIManager::OnGotMode));
  BLEManager* link = BLEManager::instance();
  if (link) link->RequestCurrentMode();
  co_await engine::Seconds(MODE_WATCH_TIME);
  EventManager::instance().RemoveListener(GameEventIDs::UpdateToyMode, GameEventCallback(this, &UIManager::OnGotMode));
  // The link is looked up again because it may have gone away during the wait.
  link = BLEManager::HasInstance() ? BLEManager::instance() : nullptr;
  // Silence counts as a lost toy only while Bluetooth is on. With it off, no answer could be
  // expected.
  if (link && link->BLEIsOn() == BLEManager::BLE_HW_STATE::BLE_HW_ON) link->ShowToyDissconnect("Unknown");
}
