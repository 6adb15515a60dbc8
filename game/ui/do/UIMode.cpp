/*
 * Drives the party and night mode screen: turning On plays an intro clip on the toy and schedules
 * the real mode start, turning Off ends what is running. SetMode chooses the mode that both toggle
 * handlers read later, and itself only redraws the screen. ActivateMode hands StartModeIn to the
 * screen manager, and both it and SetMode stop the manager's tasks, which drops a start still
 * waiting. The toy link is looked up at the moment of use, and without one the toy commands are
 * skipped.
 */
#include "game/ui/do/UIMode.h"

#include "engine/core/Awaitables.h"
#include "engine/core/Debug.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "game/comms/BLEManager.h"
#include "game/data/alarm/AlarmManager.h"
#include "game/data/prank/PrankManager.h"
#include "game/korvane/AnalyticsManager.h"
#include "game/localization/LocalizationManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/ScreenActions.h"
#include "game/ui/UIManager.h"

namespace {

// The next intro clip after `current`, wrapping from `last` back to `first`.
HLSequences NextIntro(HLSequences current, HLSequences first, HLSequences last) {
  // Adding one relies on the clips from first to last having consecutive enumerator values. After
  // Night_Intro_20 the night cycle returns to Night_Intro_01.
  return current == last ? first : static_cast<HLSequences>(static_cast<int>(current) + 1);
}

BLEManager* Link() { return BLEManager::HasInstance() ? BLEManager::instance() : nullptr; }

BLEConstants::Modes ToyMode(IUIMode::Mode mode) {
  return mode == IUIMode::Mode::Night ? BLEConstants::Modes::Nighttime : BLEConstants::Modes::Party;
}

}  // namespace

std::string ToString(IUIMode::Mode value) {
  switch (value) {
    case IUIMode::Mode::Party: return "Party";
    case IUIMode::Mode::Night: return "Night";
  }
  // A value outside the two enumerators, such as one cast from a number, comes out as its digits.
  return std::to_string(static_cast<int32_t>(value));
}

void UIMode::Describe(engine::Fields& f) {
  UIBase::Describe(f);
  f("textTitle", textTitle)("textDesc", textDesc)("textOn", textOn)("textOff", textOff);
  f("buttonHome", buttonHome)("toggleOn", toggleOn)("toggleOff", toggleOff)("imageMode", imageMode);
  f("spriteNightMode", spriteNightMode)("spritePartyMode", spritePartyMode)("colorToggleOn", colorToggleOn);
}

void UIMode::Start() {
  engine::Ref<UIMode> self(this);
  if (buttonHome) buttonHome->onClick.AddListener([self] {
    if (!self) return;
    if (UIManager* manager = Screens()) manager->GotoSubMenu(SubMenus::MakeMeDo);
    PlaySfx(SoundEffects::MainMenuTap);
  });
  if (toggleOn) toggleOn->onValueChanged.AddListener([self](bool v) {
    if (self) self->OnToggleOn(v);
  });
  if (toggleOff) toggleOff->onValueChanged.AddListener([self](bool v) {
    if (self) self->OnToggleOff(v);
  });
}

void UIMode::ColorLabel(const engine::Ref<engine::Toggle>& toggle, const engine::Ref<engine::Text>& label) const {
  if (label && toggle) label->SetColor(toggle->isOn() ? colorToggleOn : engine::Color::black());
}

// Also runs when the toggle goes off, and then only the label colour changes; stopping the mode is
// left to OnToggleOff.
void UIMode::OnToggleOn(bool value) {
  ColorLabel(toggleOn, textOn);
  if (value) ActivateMode();
}

void UIMode::OnToggleOff(bool value) {
  ColorLabel(toggleOff, textOff);
  if (!value) return;
  PrankManager::instance().DisableAllPranks(true);
  PlaySfx(_mode == Mode::Night ? SoundEffects::NightModeDeactivate : SoundEffects::PartyModeDeactivate);
}

// Callable while the screen is hidden or partly wired, since each widget is tested before use.
void UIMode::SetMode(Mode mode) {
  if (UIManager* manager = Screens()) manager->StopAllTasks();
  const bool night = mode == Mode::Night;
  if (textTitle) textTitle->SetText(Localized(night ? LocalizationKeys::ID_NightModeTitle : LocalizationKeys::ID_PartyModeTitle));
  if (textDesc) textDesc->SetText(Localized(night ? LocalizationKeys::ID_NightModeDesc : LocalizationKeys::ID_PartyModeDesc));
  if (imageMode) imageMode->SetSprite(night ? spriteNightMode : spritePartyMode);
  // The toggles only show the state here: their handlers command the toy, and this is also how
  // the screen mirrors a mode the toy reports (which Off's handler would stop).
  if (toggleOff) toggleOff->SetIsOnWithoutNotify(true);
  ColorLabel(toggleOff, textOff);
  if (toggleOn) toggleOn->SetIsOnWithoutNotify(false);
  ColorLabel(toggleOn, textOn);
  _mode = mode;
}

// Timeline of one activation: the clip plays at 0 s, StartModeIn leaves app mode at 5 s and sends
// the mode about 0.06 s later. Stopping the manager's tasks comes before the new start is queued,
// otherwise it would cancel that start too. The intro counter advances even without a link.
void UIMode::ActivateMode() {
  AlarmManager::instance().ToggleAlarm(false, 0);
  UIManager* manager = Screens();
  if (manager) manager->StopAllTasks();
  BLEManager* link = Link();
  if (_mode == Mode::Night) {
    if (link) link->PlaySequence(_currentNight);
    _currentNight = NextIntro(_currentNight, nightIntroStart, nightIntroEnd);
  } else {
    if (link) link->PlaySequence(_currentParty);
    _currentParty = NextIntro(_currentParty, partyIntroStart, partyIntroEnd);
  }
  if (manager) manager->StartToyStart(StartModeIn(MODE_START_DELAY, _mode));
  PlaySfx(_mode == Mode::Night ? SoundEffects::NightModeActivate : SoundEffects::PartyModeActivate);
  if (manager) manager->ShowPrankModeInProgress(ToyMode(_mode));
  AnalyticsManager::SendMode(ToyMode(_mode));
}

// Static, with the mode passed by value, so the waiting start depends neither on this screen
// staying alive nor on a later change of _mode.
engine::Task UIMode::StartModeIn(double time, Mode mode) {
  co_await engine::Seconds(time);
  BLEManager* link = Link();
  if (!link) co_return;
  // A start the toy cannot receive (the link lost during the intro) is not a mode running: the
  // app would wait for its end with the keep-alive stopped for good.
  auto unreachable = [mode](BLEManager& toy) {
    if (toy.IsConnectedToToy()) return false;
    engine::Debug::Log("START MODE " + ToString(mode) + ": the toy is not connected, the mode does not start");
    toy.disableBabbleBack = true;
    return true;
  };
  if (unreachable(*link)) co_return;
  link->disableBabbleBack = false;
  link->LeaveAppMode();
  co_await engine::Seconds(LEAVE_APP_MODE_DELAY);
  // The link is fetched and tested again because it may have gone during the wait.
  link = Link();
  if (!link || unreachable(*link)) co_return;
  engine::Debug::Log("START MODE " + ToString(mode));
  if (mode == Mode::Night) {
    // 720 minutes is 12 hours for the night; the party's 180 minutes is 3 hours.
    link->StartMode(BLEConstants::Modes::Nighttime, nightModeDuration);
  } else {
    link->StartMode(BLEConstants::Modes::Party, partyModeDuration);
  }
}
