/*
 * Drives the toy pairing screen as a state machine. Plugin callbacks, buttons, game events and
 * timeouts all end in SwitchPairingState, which shows the panels of the new state. A successful
 * run goes from DETECTING_STATE through CONNECTING_STATE and EXITING_STATE to AUTH_CHECK_STATE,
 * and the toy's answer then leads to DEVICE_CONNECTED or to AUTH_STATE, where the question is
 * repeated. RunTimers counts down the one shared _timeout and picks the follow-up state when it
 * runs out. SwitchPairingState mostly leaves _timeout alone, so code that enters a timed state
 * sets it right after the switch.
 */
#include "game/ui/ble/UIBLESettings.h"
#include "game/ui/debug/DeveloperOverlay.h"
#include "engine/core/Engine.h"
#include "game/localization/LocalizationManager.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

#include "engine/core/Awaitables.h"
#include "engine/core/Color.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/devices/Devices.h"
#include "engine/devices/IBLECentral.h"
#include "engine/platform/ILocationService.h"
#include "engine/platform/IPermissions.h"
#include "engine/platform/SystemInfo.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "game/comms/BLECodes.h"
#include "game/comms/BLEManager.h"
#include "game/korvane/AnalyticsManager.h"
#include "game/ui/ScreenActions.h"
#include "game/ui/UIManager.h"
#include "game/utils/EventManager.h"

std::string ToString(UIBLESettings::PairingState value) {
  using S = UIBLESettings::PairingState;
  switch (value) {
    case S::INACTIVE: return "INACTIVE";
    case S::LOADING_STATE: return "LOADING_STATE";
    case S::DETECTING_STATE: return "DETECTING_STATE";
    case S::SCANNING_STATE: return "SCANNING_STATE";
    case S::AUTH_CHECK_STATE: return "AUTH_CHECK_STATE";
    case S::AUTH_STATE: return "AUTH_STATE";
    case S::AUTH_PASSED: return "AUTH_PASSED";
    case S::BLE_OFF_STATE: return "BLE_OFF_STATE";
    case S::CONNECTING_STATE: return "CONNECTING_STATE";
    case S::TIMEOUT_STATE: return "TIMEOUT_STATE";
    case S::EXITING_STATE: return "EXITING_STATE";
    case S::DEVICE_CONNECTED: return "DEVICE_CONNECTED";
    case S::PERM_WARNING: return "PERM_WARNING";
    case S::DISCONNECTED_STATE: return "DISCONNECTED_STATE";
    case S::NO_TOY_STATE: return "NO_TOY_STATE";
    case S::IN_FTUE: return "IN_FTUE";
    case S::LOCATION_OFF_WARNING: return "LOCATION_OFF_WARNING";
  }
  // A value outside the named states is printed as its number, so the log still tells which one it
  // was.
  return std::to_string(static_cast<int32_t>(value));
}

void UIBLESettings::Describe(engine::Fields& f) {
  UIBase::Describe(f);
  f("panelScanning", panelScanning)("uIBLEBottomButtons", uIBLEBottomButtons)("uIBLENoToy", uIBLENoToy);
  f("uIBLEAuth", uIBLEAuth)("uIBLEToyDissconnect", uIBLEToyDissconnect)("uIBLEINFTUE", uIBLEINFTUE);
  f("buttonScanAgain", buttonScanAgain)("imageDBG", imageDBG)("textState", textState);
  f("textInstruction", textInstruction)("buttonLookForToy", buttonLookForToy);
  f("panelDeviceConnected", panelDeviceConnected)("buttonDeviceConectedOK", buttonDeviceConectedOK);
  f("textDeviceConnectedNote", textDeviceConnectedNote);
  f("panelPermWarning", panelPermWarning)("buttonPermWarningOK", buttonPermWarningOK);
  f("panelLocationOffWarning", panelLocationOffWarning)("buttonLocationOffOK", buttonLocationOffOK);
  f("skipNextAuthFail", skipNextAuthFail);
}

// Registers for the toy's authentication answers while the screen is enabled, then picks up a
// check or a countdown that hiding the screen had broken off. A non-zero _authListener means
// already registered, which prevents a second registration and double handling of each answer.
void UIBLESettings::OnEnable() {
  if (!BLEManager::HasInstance()) return;
  BLEManager* link = BLEManager::instance();
  if (_authListener == 0) {
    _authListener = link->OnAuthenticationStatusReceived.Add([self = engine::Ref<UIBLESettings>(this)](uint8_t status) {
      if (self) self->OnAuthenticationStatusReceived(status);
    });
  }
  // Hidden screens start no tasks and hiding ends them: a link that completed (or was being
  // checked) meanwhile would wait for a check that never goes out.
  const bool checkCutShort =
      _pairingState == PairingState::EXITING_STATE || _pairingState == PairingState::AUTH_CHECK_STATE;
  // _bleInstance stays null until Start has set it, so an enable that comes before Start resumes
  // nothing.
  if (_bleInstance && checkCutShort && link->IsConnectedToToy() && !link->IsAuthenticated()) {
    engine::Debug::Log("BLE pairing resumes the authentication check");
    PairingSuccessfullyCompleted();
  }
  // The countdown ended with the hiding, and the toy's pairing window may have closed since:
  // a fresh request opens a new one.
  if (_bleInstance && _pairingState == PairingState::IN_FTUE && link->IsConnectedToToy() && !link->IsAuthenticated()) {
    engine::Debug::Log("BLE pairing asks the toy again");
    // The change of state also reloads _authRecheckTimer, so RunTimers sends the next check one
    // full interval later.
    SwitchPairingState(PairingState::AUTH_STATE);
  }
}

void UIBLESettings::OnDisable() {
  if (_authListener != 0 && BLEManager::HasInstance()) {
    BLEManager::instance()->OnAuthenticationStatusReceived.Remove(_authListener);
  }
  // Zero means not registered, so the next OnEnable adds the listener again. This is reset even
  // when the manager is already gone.
  _authListener = 0;
  // A report held for the OK button does not outlast the visit to this screen.
  _heldMode = BLEConstants::Modes::Default;
  // Only a screen that was hidden gives the bar back; one torn down with its scene sends nothing.
  if (!node().activeSelf()) EventManager::instance().SendEvent(GameEventIDs::ShowBottomBar);
}

// Runs each frame, so the label texts and enabled flags are compared first and written only when
// they differ.
void UIBLESettings::LateUpdate() {
  EventManager::instance().SendEvent(GameEventIDs::HideBottomBar);
  // The state name and the swatch stay up to date but are drawn only for a developer.
  const bool marks = DeveloperOverlay::shown();
  if (textState && textState->enabled() != marks) textState->SetEnabled(marks);
  if (imageDBG && imageDBG->enabled() != marks) imageDBG->SetEnabled(marks);
  // Once the toy is found the search instruction ("switch Doda on") no longer holds.
  const bool found = _pairingState == PairingState::CONNECTING_STATE || _pairingState == PairingState::EXITING_STATE ||
                     _pairingState == PairingState::AUTH_CHECK_STATE || _pairingState == PairingState::AUTH_PASSED;
  // What keeps the radio from working (the bus being reconnected to) comes before any of it;
  // a radio that searches only at the user's tap says so instead of the instruction.
  const engine::IBLECentral::Condition radio = RadioCondition();
  if (textInstruction && !radio.text.empty()) {
    if (textInstruction->text() != radio.text) textInstruction->SetText(radio.text);
  } else if (textInstruction && LocalizationManager::instance()) {
    // A found toy outranks the need for a tap: in CONNECTING_STATE with a radio that wants a tap,
    // the text is ID_ConnectChecking, not ID_ConnectTapToLook.
    const LocalizationKeys key = found                                          ? LocalizationKeys::ID_ConnectChecking
                                 : radio.scan == engine::IBLECentral::ScanNeed::Tap ? LocalizationKeys::ID_ConnectTapToLook
                                                                                    : LocalizationKeys::ID_ConnectInstruct;
    const std::string want = LocalizationManager::instance()->GetLocalized(key);
    if (textInstruction->text() != want) textInstruction->SetText(want);
  }
}

// Chooses the location permission, wires the plugin callbacks, buttons and events, and enters the
// first state. If uIBLEBottomButtons is unset it returns early, and then no callback, button or
// event is wired and _bleInstance stays null.
void UIBLESettings::Start() {
  sdkVersion = engine::SystemInfo::operatingSystem();
  engine::Debug::Log("The Android OS is: " + sdkVersion);
  // The test is a plain substring search: "Android OS 9" contains "OS 9" and gets the coarse
  // permission, while "Android OS 13" matches none of the four and gets the fine one.
  const bool oldAndroid = sdkVersion.find("OS 6") != std::string::npos || sdkVersion.find("OS 7") != std::string::npos ||
                          sdkVersion.find("OS 8") != std::string::npos || sdkVersion.find("OS 9") != std::string::npos;
  // LocationPermissionGranted tests this string, so it has to be set before the first search
  // starts further down.
  androidLocationPerm = std::string(oldAndroid ? COARSE_LOCATION : FINE_LOCATION);
  engine::Debug::Log("androidLocationPerm is set to: " + androidLocationPerm);

  StartTask(PermissionTask());
  bleOffCount = 0;
  blePermPopupTimer = 0;

  if (!uIBLEBottomButtons) {
    engine::Debug::Log("Bad Settings " + node().name());
    return;
  }
  HideSubScreens();
  if (buttonScanAgain) buttonScanAgain->node().SetActive(false);
  ShowScanning(true);

  _bleInstance = BLEManager::instance();
  engine::Debug::Log("assigning BLE callbacks");
  // The callbacks can outlive this screen, so each one holds a Ref and tests it before use.
  engine::Ref<UIBLESettings> self(this);
  _bleInstance->OKStartingBLECallback = [self] {
    if (self) self->StartPairingProcess();
  };
  _bleInstance->ToyFoundCallback = [self] {
    if (self) self->StartedConnecting();
  };
  _bleInstance->BLEConnectionCompleteCallback = [self] {
    if (self) self->PairingSuccessfullyCompleted();
  };
  _bleInstance->BLEStartedCallback = [self] {
    if (self) self->SetBLEStartingState();
  };
  _bleInstance->BLEOffCallback = [self] {
    if (self) self->OnRadioOff();
  };

  // With the radio on, the search starts at once. Otherwise the screen waits in LOADING_STATE
  // until OKStartingBLECallback starts the search or the timeout leads to BLE_OFF_STATE.
  if (HardwareOn()) {
    StartPairingProcessFromButtonClick();
  } else {
    SwitchPairingState(PairingState::LOADING_STATE);
    _timeout = BLE_LOADING_TIMEOUT;
  }

  if (buttonScanAgain) {
    buttonScanAgain->onClick.AddListener([self] {
      if (self) self->StartPairingProcessFromButtonClick();
    });
  }
  if (buttonLookForToy) {
    buttonLookForToy->onClick.AddListener([] {
      // The search timeouts stand still while the radio reports ScanNeed::Tap, so the user can
      // take as long as they like before this click.
      if (engine::IBLECentral* ble = engine::Devices::ble()) ble->LookForToy();
    });
  }
  if (buttonDeviceConectedOK) {
    buttonDeviceConectedOK->onClick.AddListener([self] {
      if (self) self->OnDeviceConnectedOK();
    });
  }
  if (buttonPermWarningOK) {
    buttonPermWarningOK->onClick.AddListener([self] {
      if (self) self->RequestLocationPermission();
    });
  }
  if (buttonLocationOffOK) {
    buttonLocationOffOK->onClick.AddListener([self] {
      if (self) self->StartOwnTask(self->LocationRecheck());
    });
  }

  EventManager& events = EventManager::instance();
  events.AddListener(GameEventIDs::BTLEStartConnect, GameEventCallback(this, "BTLEStartConnect", [this](const GameEventArgs*) {
                       engine::Debug::Log("BTLEStartConnect");
                       StartPairingProcessFromButtonClick();
                     }));
  events.AddListener(GameEventIDs::FTUEOver, GameEventCallback(this, "FTUEOver", [this](const GameEventArgs*) {
                       engine::Debug::Log("FTUEOver");
                       StartPairingProcess();
                       // Has to follow StartPairingProcess, because entering DETECTING_STATE shows
                       // the bottom buttons again.
                       if (uIBLEBottomButtons) uIBLEBottomButtons->Hide();
                     }));
  events.AddListener(GameEventIDs::ShowAuthWait, GameEventCallback(this, "ShowAuthWait", [this](const GameEventArgs*) {
                       // IN_FTUE starts the countdown, and its FTUEOver comes back to the listener
                       // above, which searches again.
                       SwitchPairingState(PairingState::IN_FTUE);
                     }));
}

void UIBLESettings::Update() {
  // The timers run first, so the wake-up time below is worked out from what is left after this
  // frame.
  RunTimers();
  // Nothing else moves on with time here: a host at rest sleeps until the next timer is due.
  if (engine::Engine* engine = engine::Engine::current()) engine->WakeIn(SecondsToNextTimer());
}

// Gives the seconds until RunTimers next has something to do, or infinity when no timer is
// running. The conditions mirror those in RunTimers, so a timer added there needs its counterpart
// here or the host may sleep past it. Example: in IN_FTUE with 1.5 s left on _authRecheckTimer and
// 4 s on _timeout, the result is 1.5.
double UIBLESettings::SecondsToNextTimer() const {
  double due = std::numeric_limits<double>::infinity();
  if (_pairingState == PairingState::AUTH_STATE || _pairingState == PairingState::IN_FTUE) {
    due = std::min(due, static_cast<double>(_authRecheckTimer));
  }
  const bool radioOff = BLEManager::HasInstance() && BLEManager::instance()->BLEIsOn() == BLEManager::BLE_HW_STATE::BLE_HW_OFF;
  if (radioOff && (_pairingState == PairingState::BLE_OFF_STATE || _pairingState == PairingState::LOADING_STATE)) {
    due = std::min(due, static_cast<double>(BLE_RADIO_RETRY_INTERVAL - _radioRetryTimer));
  }
  const bool searching = _pairingState == PairingState::DETECTING_STATE || _pairingState == PairingState::SCANNING_STATE;
  if (!(searching && RadioCondition().scan == engine::IBLECentral::ScanNeed::Tap) && _timeout > 0) {
    due = std::min(due, static_cast<double>(_timeout));
  }
  // An overdue timer counts as due now rather than as a negative wait.
  return std::max(0.0, due);
}

// Advances the independent timers first and the shared _timeout last, because the part for
// _timeout returns early while there is still time left.
void UIBLESettings::RunTimers() {
  const float dt = engine::Time::deltaTime();
  // Runs once the user has confirmed the Bluetooth message. While it is above zero, a further
  // BLE_OFF_STATE goes back to loading without asking again later.
  if (blePermPopupTimer > 0 && bleOffCount >= 1) blePermPopupTimer -= dt;
  if (_pairingState == PairingState::AUTH_STATE || _pairingState == PairingState::IN_FTUE) {
    _authRecheckTimer -= dt;
    if (_authRecheckTimer <= 0) {
      // In AUTH_STATE and IN_FTUE the check is repeated at this interval, which is how the screen
      // learns that the toy has accepted the phone.
      _authRecheckTimer = AUTH_RECHECK_INTERVAL;
      SendAuthCheck();
    }
  }
  // The plugin reports no radio coming back: while it is off it is tried again now and then.
  const bool radioOff = BLEManager::HasInstance() && BLEManager::instance()->BLEIsOn() == BLEManager::BLE_HW_STATE::BLE_HW_OFF;
  if (radioOff && (_pairingState == PairingState::BLE_OFF_STATE || _pairingState == PairingState::LOADING_STATE)) {
    _radioRetryTimer += dt;
    if (_radioRetryTimer >= BLE_RADIO_RETRY_INTERVAL) {
      _radioRetryTimer = 0;
      BLEManager::instance()->RetryRadio();
    }
  } else {
    // Cleared whenever the condition does not hold, so the next time the radio goes off a full
    // interval passes before the first retry.
    _radioRetryTimer = 0;
  }
  // A search that waits for the user's tap (or their choice in the browser's chooser) is not
  // timed: the toy cannot be found before it.
  const bool searching = _pairingState == PairingState::DETECTING_STATE || _pairingState == PairingState::SCANNING_STATE;
  if (searching && RadioCondition().scan == engine::IBLECentral::ScanNeed::Tap) return;
  if (_timeout > 0) _timeout -= dt;
  // Zero counts as expired, so a state entered without a timeout reaches the switch on the next
  // frame. States with no deadline fall into the default case, where nothing happens.
  if (_timeout > 0) return;
  _timeout = 0;
  switch (_pairingState) {
    case PairingState::LOADING_STATE: {
      // A radio waiting for its service or its bus is not switched off: asking the user to turn
      // Bluetooth on would be wrong; it comes up by itself (and the search starts) once they are back.
      const engine::IBLECentral::Error error = RadioCondition().error;
      if (error == engine::IBLECentral::Error::BusLost || error == engine::IBLECentral::Error::ServiceUnavailable) {
        // Reloads the wait and stays in LOADING_STATE, so the radio's condition is looked at again
        // when this runs out.
        _timeout = BLE_LOADING_TIMEOUT;
        break;
      }
      SwitchPairingState(PairingState::BLE_OFF_STATE);
      break;
    }
    case PairingState::DETECTING_STATE:
      // This is the second stage of the same search: the state and the time limit change, but the
      // scan begun for DETECTING_STATE is not started again.
      SwitchPairingState(PairingState::SCANNING_STATE);
      _timeout = TOY_SCANNING_TIMEOUT;
      break;
    case PairingState::SCANNING_STATE:
      if (engine::IBLECentral* ble = engine::Devices::ble()) ble->Log("Connection: Scanning timeout");
      SwitchPairingState(PairingState::NO_TOY_STATE);
      break;
    case PairingState::CONNECTING_STATE:
      if (engine::IBLECentral* ble = engine::Devices::ble()) ble->Log("Connection: Connecting timeout");
      // Whatever answered to the toy's name is not kept connected.
      if (BLEManager::HasInstance()) BLEManager::instance()->AbandonLink();
      SwitchPairingState(PairingState::NO_TOY_STATE);
      break;
    case PairingState::AUTH_CHECK_STATE:
      OnAuthCheckTimeout();
      break;
    default:
      break;
  }
}

// Enters a state by hiding the panels and sub-screens of the old one and then showing those of the
// new one. _pairingState is set before any of that, so code called from here already sees the new
// state. The call can nest: the BLE_OFF_STATE case may go straight on to LOADING_STATE.
void UIBLESettings::SwitchPairingState(PairingState newState) {
  engine::Debug::Log("PAIR STATE:" + ToString(newState));
  // Reloaded on a real change only, so entering the same state again does not push the next check
  // further away.
  if (newState != _pairingState) _authRecheckTimer = AUTH_RECHECK_INTERVAL;
  // BLE_OFF_STATE and LOADING_STATE alternate while Bluetooth is off and count as one spell.
  // Clearing the count between them would bring the message back at each loading timeout.
  if (newState != PairingState::BLE_OFF_STATE && newState != PairingState::LOADING_STATE) CloseBluetoothMessage();
  _pairingState = newState;
  DisableBLEUI();
  switch (newState) {
    case PairingState::AUTH_STATE:
      if (uIBLEAuth) uIBLEAuth->Show();
      ShowScanning(false);
      break;
    case PairingState::BLE_OFF_STATE:
      if (RadioCondition().scan == engine::IBLECentral::ScanNeed::Unreachable) {
        // No switch to turn on: say so, and the user goes on without the toy (back here, the
        // no-toy screen).
        ShowScanning(false);
        if (UIManager::HasInstance() && LocalizationManager::instance()) {
          engine::Ref<UIBLESettings> self(this);
          LocalizationManager& words = *LocalizationManager::instance();
          UIManager::instance()->ShowDialogMessage(words.GetLocalized(LocalizationKeys::ID_ConnectUnreachable),
                                                   words.GetLocalized(LocalizationKeys::ID_OK), [self] {
                                                     if (!self) return;
                                                     self->SwitchPairingState(PairingState::NO_TOY_STATE);
                                                     if (UIManager::HasInstance()) {
                                                       UIManager::instance()->GotoSubMenu(SubMenus::Home);
                                                     }
                                                   });
        }
      } else if (bleOffCount <= 0) {
        // First time in this spell: ask the user. OnBluetoothOffConfirmed then raises bleOffCount
        // to 1, so later entries take the else branch and return quietly to loading.
        ShowScanning(false);
        if (UIManager::HasInstance()) {
          engine::Ref<UIBLESettings> self(this);
          UIManager::instance()->ShowDialogMessage(std::string(BLE_OFF_MESSAGE), std::string(BLE_OFF_BUTTON), [self] {
            if (self) self->OnBluetoothOffConfirmed();
          });
          // Marks the open dialog as the Bluetooth message, so CloseBluetoothMessage can take it
          // down if the radio returns before the user taps.
          _bleOffMessageUp = true;
        }
      } else {
        ShowScanning(true);
        // Once the pause has run out the count is cleared, yet this pass still goes on to loading.
        // The message appears the next time loading times out.
        if (blePermPopupTimer <= 0) bleOffCount = 0;
        SwitchPairingState(PairingState::LOADING_STATE);
        _timeout = BLE_LOADING_TIMEOUT;
      }
      break;
    case PairingState::EXITING_STATE:
      ShowScanning(false);
      // On a hidden screen StartOwnTask drops the task and the state stays EXITING_STATE, which
      // OnEnable recognises and resumes from.
      StartOwnTask(PairingCompletedTask());
      break;
    case PairingState::DEVICE_CONNECTED:
      if (panelDeviceConnected) panelDeviceConnected->SetActive(true);
      // A new connection starts with no held report and an empty note, so nothing from an earlier
      // toy session shows.
      _heldMode = BLEConstants::Modes::Default;
      SetConnectedNote({});
      ShowScanning(false);
      AnalyticsManager::SendConnectToHead();
      break;
    case PairingState::PERM_WARNING:
      if (panelPermWarning) panelPermWarning->SetActive(true);
      ShowScanning(false);
      break;
    case PairingState::DISCONNECTED_STATE:
      if (uIBLEToyDissconnect) uIBLEToyDissconnect->Show();
      ShowScanning(false);
      break;
    case PairingState::NO_TOY_STATE:
      if (uIBLEBottomButtons) uIBLEBottomButtons->Show();
      if (uIBLENoToy) uIBLENoToy->Show();
      ShowScanning(false);
      break;
    case PairingState::IN_FTUE:
      ShowScanning(false);
      if (uIBLEINFTUE) {
        uIBLEINFTUE->Show();
        // Tested after Show, because the panel stays inactive in the hierarchy while the pairing
        // screen itself is hidden. In that case no countdown starts, and OnEnable asks the toy
        // again later if the link still stands.
        if (uIBLEINFTUE->node().activeInHierarchy()) uIBLEINFTUE->StartCountdown();
      }
      break;
    case PairingState::LOCATION_OFF_WARNING:
      if (panelLocationOffWarning) panelLocationOffWarning->SetActive(true);
      ShowScanning(false);
      break;
    // The loading, searching, connecting and checking states share the scanning panel. What sets
    // them apart for the user is the instruction text chosen in LateUpdate.
    default:
      if (uIBLEBottomButtons) uIBLEBottomButtons->Show();
      ShowScanning(true);
      break;
  }
  // Reads _pairingState rather than newState, since a nested switch may have moved on to another
  // state by now.
  if (textState) textState->SetText(ToString(_pairingState));
}

// Starts a search after checking the location permission and then the location service, each with
// its own warning panel. It does not look at the radio, whereas StartPairingProcess checks the
// radio and not the location.
void UIBLESettings::StartPairingProcessFromButtonClick() {
  if (!LocationPermissionGranted()) {
    SwitchPairingState(PairingState::PERM_WARNING);
    return;
  }
  if (!LocationServiceOn()) {
    SwitchPairingState(PairingState::LOCATION_OFF_WARNING);
    return;
  }
  SwitchPairingState(PairingState::DETECTING_STATE);
  // Without this the time left over from the previous state would limit the search.
  _timeout = TOY_DETECT_TIMEOUT;
  if (BLEManager::HasInstance()) BLEManager::instance()->StartScanningForToy(false);
  if (buttonScanAgain) buttonScanAgain->node().SetActive(false);
  engine::Debug::Log("StartPairingProcessFromButtonClick E");
}

// Used when the plugin reports that it is ready and when the countdown is over. With the radio off
// it leads to the Bluetooth message instead of a search.
void UIBLESettings::StartPairingProcess() {
  if (!HardwareOn()) {
    engine::Debug::Log("BLE PromptToTurnOnBluetooth");
    SwitchPairingState(PairingState::BLE_OFF_STATE);
    return;
  }
  SwitchPairingState(PairingState::DETECTING_STATE);
  _timeout = TOY_DETECT_TIMEOUT;
  engine::Debug::Log("BLE StartPairingProcess");
  if (BLEManager::HasInstance()) BLEManager::instance()->StartScanningForToy(false);
}

// Restarts the plugin and reads the radio state straight afterwards. If the radio is not on by
// then, LOADING_STATE waits for OKStartingBLECallback, which starts the search.
void UIBLESettings::ConnectToy() {
  if (BLEManager::HasInstance()) BLEManager::instance()->StartBLE();
  if (HardwareOn()) {
    StartPairingProcessFromButtonClick();
    engine::Debug::Log("StartPairingProcessFromButtonClick() called in ConnectToy!!!");
  } else {
    SwitchPairingState(PairingState::LOADING_STATE);
    _timeout = BLE_LOADING_TIMEOUT;
    engine::Debug::Log("SetBLEStartingState() called in ConnectToy!!!");
  }
}

void UIBLESettings::SetBLEStartingState() {
  SwitchPairingState(PairingState::LOADING_STATE);
  _timeout = BLE_LOADING_TIMEOUT;
}

void UIBLESettings::OnBluetoothOffConfirmed() {
  // The dialog is gone by the user's own tap. If the flag stayed set, the next switch to a
  // searching state would call HideModal for a message that is no longer there.
  _bleOffMessageUp = false;
  bleOffCount += 1;
  // Opens the period in which the message is not repeated. If the radio is already on, the switch
  // to the next state resets both this and the count through CloseBluetoothMessage.
  blePermPopupTimer = BLE_PERM_POPUP_TIMEOUT;
  if (BLEManager::HasInstance()) BLEManager::instance()->StartBLE();
  if (HardwareOn()) {
    StartPairingProcessFromButtonClick();
  } else {
    SwitchPairingState(PairingState::LOADING_STATE);
    _timeout = BLE_LOADING_TIMEOUT;
  }
}

// Called when the toy is found. If the connection does not complete within this limit, RunTimers
// abandons the link and shows the no-toy screen.
void UIBLESettings::StartedConnecting() {
  SwitchPairingState(PairingState::CONNECTING_STATE);
  _timeout = TOY_CONNECTING_TIMEOUT;
}

void UIBLESettings::PairingSuccessfullyCompleted() {
  // Entering EXITING_STATE starts one check task and this starts a second: the toy gets two
  // check requests in the same frame and answers both.
  SwitchPairingState(PairingState::EXITING_STATE);
  StartOwnTask(PairingCompletedTask());
}

// Enters AUTH_CHECK_STATE before the wait, not after it, so that hiding the screen during the
// delay leaves a state OnEnable knows to resume from.
engine::Task UIBLESettings::PairingCompletedTask() {
  if (imageDBG) imageDBG->SetColor(engine::Color{0, 1, 0, 1});
  SwitchPairingState(PairingState::AUTH_CHECK_STATE);
  // The step timer covers the wait before the check and the wait for its answer.
  _timeout = static_cast<float>(AUTH_CHECK_DELAY) + AUTH_CHECK_TIMEOUT;
  // Each new connection gets its full number of repeats.
  _authCheckRetries = 0;
  co_await engine::Seconds(AUTH_CHECK_DELAY);
  SendAuthCheck();
}

// Asks whether the toy already accepts this phone. The answer arrives later in
// OnAuthenticationStatusReceived, so callers rely on a timer to notice silence.
void UIBLESettings::SendAuthCheck() {
  if (BLEManager::HasInstance()) {
    BLEManager::instance()->SendAuthenticationRequest(
        static_cast<uint8_t>(BLECodes::AuthenticationRequestType::CHECK_IF_ALREADY_AUTHENTICATED));
  }
}

// Repeats an unanswered check until the retries are used up. If AUTH_CHECK_RETRIES were 2, three
// checks would go out in all, and the toy would be given up after AUTH_CHECK_DELAY plus three
// times AUTH_CHECK_TIMEOUT.
void UIBLESettings::OnAuthCheckTimeout() {
  if (_authCheckRetries < AUTH_CHECK_RETRIES) {
    ++_authCheckRetries;
    engine::Debug::Log("Connection: no answer to the authentication check, asking again");
    _timeout = AUTH_CHECK_TIMEOUT;
    SendAuthCheck();
    return;
  }
  // Every check went unanswered: the toy is given up as lost (teardown, restart, a new search).
  engine::Debug::Log("Connection: no answer to the authentication check, the toy is lost");
  if (BLEManager::HasInstance()) BLEManager::instance()->ShowToyDissconnect("Unknown");
}

// Handles the toy's answer to a check: 1 means accepted, and any other value is treated as a
// refusal that leads to waiting in AUTH_STATE.
void UIBLESettings::OnAuthenticationStatusReceived(uint8_t status) {
  if (imageDBG) imageDBG->SetColor(engine::Color{1, 0, 0, 1});
  if (status == 1) {
    // The second of the two checks sent after a connection is answered too: one acceptance
    // is one connection (one event, one device-data request).
    if (_pairingState == PairingState::DEVICE_CONNECTED) {
      engine::Debug::Log("Authenticated again, nothing to do");
      return;
    }
    SwitchPairingState(PairingState::AUTH_PASSED);
    engine::Debug::Log("Authenticated");
    EventManager::instance().SendEvent(GameEventIDs::BTLEConnected);
    SwitchPairingState(PairingState::DEVICE_CONNECTED);
    // Requested after the switch, because entering DEVICE_CONNECTED clears the held mode and
    // HoldToyReport accepts a report in that state alone.
    if (BLEManager::HasInstance()) BLEManager::instance()->RequestDeviceData();
    return;
  }
  engine::Debug::Log("Authenticated Fail " + ToString(_pairingState) +
                     "  skipNextAuthFail:" + (skipNextAuthFail ? "True" : "False"));
  // Still waiting for the toy's button (the countdown's own checks): the wait goes on.
  if (_pairingState == PairingState::IN_FTUE) return;
  // Refusals keep coming while the checks repeat. Entering AUTH_STATE again each time would hide
  // and show its panel over and over.
  if (_pairingState != PairingState::AUTH_STATE) SwitchPairingState(PairingState::AUTH_STATE);
}

void UIBLESettings::ToyDisconnected() {
  // The radio's own loss may be reported before the link's: then the phone's Bluetooth is what went.
  const bool radioOff = BLEManager::HasInstance() && BLEManager::instance()->BLEIsOn() == BLEManager::BLE_HW_STATE::BLE_HW_OFF;
  SwitchPairingState(radioOff ? PairingState::BLE_OFF_STATE : PairingState::DISCONNECTED_STATE);
  // The loss can happen while another screen is open, so this one is brought up. The state is set
  // first, so that OnEnable finds no unfinished check or countdown to resume.
  if (UIManager::HasInstance()) UIManager::instance()->GotoSubMenu(SubMenus::BLESettings);
}

// Keeps a toy report back while the connected panel is showing and returns true if it did so. A
// busy mode is stored for the OK button and explained in the note. A later Default report with
// lostWhileBusy set replaces that note, and OK then leads to the home screen.
bool UIBLESettings::HoldToyReport(BLEConstants::Modes mode, bool lostWhileBusy) {
  if (!node().activeInHierarchy() || _pairingState != PairingState::DEVICE_CONNECTED) return false;
  _heldMode = mode;
  if (mode != BLEConstants::Modes::Default) {
    SetConnectedNote(Localized(LocalizationKeys::ID_ToyStillBusy));
  } else if (lostWhileBusy) {
    SetConnectedNote(Localized(LocalizationKeys::ID_ToyJobEnded));
  }
  return true;
}

// An empty text also hides the label, so the panel shows no blank note.
void UIBLESettings::SetConnectedNote(const std::string& text) {
  if (!textDeviceConnectedNote) return;
  textDeviceConnectedNote->SetText(text);
  textDeviceConnectedNote->node().SetActive(!text.empty());
}

void UIBLESettings::OnDeviceConnectedOK() {
  if (!UIManager::HasInstance()) return;
  // Copied and cleared before the screen changes, because leaving this screen can run OnDisable,
  // which clears _heldMode as well.
  const BLEConstants::Modes held = _heldMode;
  _heldMode = BLEConstants::Modes::Default;
  if (held != BLEConstants::Modes::Default) {
    UIManager::instance()->ShowToyMode(held);
  } else {
    UIManager::instance()->GotoSubMenu(SubMenus::Home);
  }
}

// Covers the case where the link's loss is reported before the radio's: the disconnected screen
// then gives way to the Bluetooth one. ToyDisconnected handles the opposite order. In other states
// the report is ignored here.
void UIBLESettings::OnRadioOff() {
  if (_pairingState != PairingState::DISCONNECTED_STATE) return;
  engine::Debug::Log("BLE the phone's Bluetooth is off");
  SwitchPairingState(PairingState::BLE_OFF_STATE);
}

void UIBLESettings::CloseBluetoothMessage() {
  // The radio is back (or the screen moved on): the popup window starts afresh next time.
  bleOffCount = 0;
  blePermPopupTimer = 0;
  // HideModal does not say which dialog it means, so it is called only when the Bluetooth message
  // is known to be up.
  if (!_bleOffMessageUp) return;
  _bleOffMessageUp = false;
  engine::Debug::Log("BLE Bluetooth is back, the message goes");
  if (UIManager::HasInstance()) UIManager::instance()->HideModal();
}

void UIBLESettings::ToyNotDetected() { SwitchPairingState(PairingState::NO_TOY_STATE); }

void UIBLESettings::PlayWithoutToy(int) {
  SwitchPairingState(PairingState::EXITING_STATE);
  // With the radio on, the search goes on while the user is taken to the home screen.
  if (HardwareOn() && BLEManager::HasInstance()) BLEManager::instance()->StartScanningForToy(false);
  if (UIManager::HasInstance()) UIManager::instance()->GotoSubMenu(SubMenus::Home);
  // Offers a way back into pairing; StartPairingProcessFromButtonClick hides the button again once
  // a search starts.
  if (buttonScanAgain) buttonScanAgain->node().SetActive(true);
}

void UIBLESettings::ShowScanning(bool show) {
  if (panelScanning) panelScanning->SetActive(show);
}

// Leaves panelScanning alone, so each case in SwitchPairingState has to call ShowScanning itself.
void UIBLESettings::DisableBLEUI() {
  for (engine::Node* panel : {panelDeviceConnected.get(), panelPermWarning.get(), panelLocationOffWarning.get()}) {
    if (panel) panel->SetActive(false);
  }
  HideSubScreens();
}

void UIBLESettings::HideSubScreens() {
  if (uIBLEBottomButtons) uIBLEBottomButtons->Hide();
  if (uIBLENoToy) uIBLENoToy->Hide();
  if (uIBLEAuth) uIBLEAuth->Hide();
  if (uIBLEToyDissconnect) uIBLEToyDissconnect->Hide();
  // Hiding this one also ends its countdown, so leaving IN_FTUE early, for example because the toy
  // accepted, brings no late FTUEOver that would restart the search.
  if (uIBLEINFTUE) uIBLEINFTUE->Hide();
}

// The request is made with an empty callback, so the user's answer is read by LocationRecheck
// after its delay. If the permission is still missing then, the warning comes back.
void UIBLESettings::RequestLocationPermission() {
  engine::Devices::permissions()->RequestUserPermission(androidLocationPerm, {});
  engine::Debug::Log("The Android OS is: " + sdkVersion);
  StartOwnTask(LocationRecheck());
}

// Shared by the OK buttons of both location warnings. It tests the service before the permission,
// the reverse of StartPairingProcessFromButtonClick: with both missing, this shows
// LOCATION_OFF_WARNING and the other PERM_WARNING.
engine::Task UIBLESettings::LocationRecheck() {
  co_await engine::Seconds(LOCATION_RECHECK_DELAY);
  if (!LocationServiceOn()) {
    SwitchPairingState(PairingState::LOCATION_OFF_WARNING);
  } else if (LocationPermissionGranted()) {
    // No timeout is set: the next frame moves on to SCANNING_STATE with its 10 s.
    SwitchPairingState(PairingState::DETECTING_STATE);
    if (BLEManager::HasInstance()) BLEManager::instance()->StartScanningForToy(false);
    if (buttonScanAgain) buttonScanAgain->node().SetActive(false);
  } else {
    SwitchPairingState(PairingState::PERM_WARNING);
  }
}

// Asks for the Bluetooth permissions one after another, each at most once. The index moves on only
// after a grant: if the first is granted and the second refused, the task keeps polling the second
// and the last two are not requested until it is granted.
engine::Task UIBLESettings::PermissionTask() {
  std::array<bool, 4> granted{};
  std::array<bool, 4> asked{};
  std::size_t i = 0;
  while (i < granted.size()) {
    engine::IPermissions* permissions = engine::Devices::permissions();
    granted[i] = permissions->HasUserAuthorizedPermission(BLE_PERMISSIONS[i]);
    if (!granted[i] && !asked[i]) {
      permissions->RequestUserPermission(BLE_PERMISSIONS[i], {});
      asked[i] = true;
    }
    if (granted[i]) ++i;
    // Gives the frame back on each pass; without it the loop would block the app while waiting for
    // the user's answer.
    co_await engine::EndOfFrame();
  }
}

// Drops the task when the screen is not active, since hidden screens run none. Callers must leave
// a state behind that can be picked up later.
void UIBLESettings::StartOwnTask(engine::Task task) {
  if (!node().activeInHierarchy()) return;
  StartTask(std::move(task));
}

// False for a missing manager as well as for a radio that is not on, so it is weaker than the
// explicit BLE_HW_OFF test that guards the radio retry.
bool UIBLESettings::HardwareOn() const {
  return BLEManager::HasInstance() && BLEManager::instance()->BLEIsOn() == BLEManager::BLE_HW_STATE::BLE_HW_ON;
}

// With no central present this returns a default Condition, so callers can read its fields without
// a null test.
engine::IBLECentral::Condition UIBLESettings::RadioCondition() {
  engine::IBLECentral* ble = engine::Devices::ble();
  return ble ? ble->condition() : engine::IBLECentral::Condition{};
}

bool UIBLESettings::LocationPermissionGranted() const {
  return engine::Devices::permissions()->HasUserAuthorizedPermission(androidLocationPerm);
}

bool UIBLESettings::LocationServiceOn() const { return engine::Devices::location()->isEnabledByUser(); }
