#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/devices/IBLECentral.h"
#include "engine/serialization/EnumTraits.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/IUIBLESettings.h"
#include "game/ui/UIBase.h"
#include "game/ui/ble/UIBLEAuth.h"
#include "game/ui/ble/UIBLEBottomButtons.h"
#include "game/ui/ble/UIBLEINFTUE.h"
#include "game/ui/ble/UIBLENoToy.h"
#include "game/ui/ble/UIBLEToyDissconnect.h"

namespace engine {
class Fields;
}
class BLEManager;
class GameEventArgs;

// The pairing screen (slot BLESettings). It turns the toy link's progress into one visible
// state at a time, runs each step's timeout, asks for the Android permissions that scanning
// needs, warns when location or Bluetooth is off, checks after every connection whether the
// toy accepts this phone, and hands over to its sub-screens for the authentication wait, the
// first-use countdown, the no-toy and the toy-lost messages. Its link callbacks stay in force
// while it is hidden, so a toy found or lost under another screen still moves its state.
class UIBLESettings : public UIBase, public IUIBLESettings {
  DODA_DESCRIBED_COMPONENT(UIBLESettings)

 public:
  enum class PairingState : int32_t {
    INACTIVE = 0,
    LOADING_STATE = 1,
    DETECTING_STATE = 2,
    SCANNING_STATE = 3,
    AUTH_CHECK_STATE = 4,
    AUTH_STATE = 5,
    AUTH_PASSED = 6,
    BLE_OFF_STATE = 7,
    CONNECTING_STATE = 8,
    TIMEOUT_STATE = 9,
    EXITING_STATE = 10,
    DEVICE_CONNECTED = 11,
    PERM_WARNING = 12,
    DISCONNECTED_STATE = 13,
    NO_TOY_STATE = 14,
    IN_FTUE = 15,
    LOCATION_OFF_WARNING = 16,
  };

  // Step timeouts, in seconds.
  static constexpr float BLE_LOADING_TIMEOUT = 0.5f;
  static constexpr float TOY_DETECT_TIMEOUT = 10;
  static constexpr float TOY_SCANNING_TIMEOUT = 10;
  static constexpr float TOY_CONNECTING_TIMEOUT = 6;
  static constexpr float BLE_PERM_POPUP_TIMEOUT = 10;
  // Seconds between tries of the radio while it is off, so that its return is noticed.
  static constexpr float BLE_RADIO_RETRY_INTERVAL = 2;
  // Seconds from the connection to the authentication check.
  static constexpr double AUTH_CHECK_DELAY = 1.0;
  // Seconds the check waits for the toy's answer, and how often it is sent again before the
  // toy counts as lost (the answer of a toy that went silent for a moment is lost with it).
  static constexpr float AUTH_CHECK_TIMEOUT = 3;
  static constexpr int AUTH_CHECK_RETRIES = 1;
  // Seconds between the checks sent while the toy is asked to accept this phone: an acceptance
  // whose answer was lost (the toy says it only once) is learnt from the next check.
  static constexpr float AUTH_RECHECK_INTERVAL = 3;
  // Seconds the location re-check waits for the permission dialog's answer.
  static constexpr double LOCATION_RECHECK_DELAY = 0.1;

  // The Bluetooth-off message and its button.
  static constexpr std::string_view BLE_OFF_MESSAGE = "Turn on Bluetooth";
  static constexpr std::string_view BLE_OFF_BUTTON = "Ok boss";
  static constexpr std::string_view COARSE_LOCATION = "android.permission.ACCESS_COARSE_LOCATION";
  static constexpr std::string_view FINE_LOCATION = "android.permission.ACCESS_FINE_LOCATION";
  // The permissions asked for on the first showing, in order.
  static constexpr std::string_view BLE_PERMISSIONS[4] = {
      "android.permission.BLUETOOTH_CONNECT", "android.permission.BLUETOOTH_SCAN",
      "android.permission.BLUETOOTH_ADVERTISE", "android.permission.READ_MEDIA_VIDEO"};

  UIBLESettings() = default;

  // The searching indicator.
  engine::Ref<engine::Node> panelScanning;
  engine::Ref<UIBLEBottomButtons> uIBLEBottomButtons;
  engine::Ref<UIBLENoToy> uIBLENoToy;
  engine::Ref<UIBLEAuth> uIBLEAuth;
  engine::Ref<UIBLEToyDissconnect> uIBLEToyDissconnect;
  engine::Ref<UIBLEINFTUE> uIBLEINFTUE;
  engine::Ref<engine::Button> buttonScanAgain;
  // The searching indicator's card: a tap there asks a radio that waits for one to look for the toy.
  engine::Ref<engine::Button> buttonLookForToy;
  // A debug colour swatch: green while checking, red once the toy answered.
  engine::Ref<engine::Image> imageDBG;
  // Shows the current state's name.
  engine::Ref<engine::Text> textState;
  // The searching indicator's instruction: how to find the toy, or that the found toy is being checked.
  engine::Ref<engine::Text> textInstruction;
  engine::Ref<engine::Node> panelDeviceConnected;
  engine::Ref<engine::Button> buttonDeviceConectedOK;
  // Below the connected message: what became of a prank or mode that ran when the link was lost.
  engine::Ref<engine::Text> textDeviceConnectedNote;
  engine::Ref<engine::Node> panelPermWarning;
  engine::Ref<engine::Button> buttonPermWarningOK;
  engine::Ref<engine::Node> panelLocationOffWarning;
  engine::Ref<engine::Button> buttonLocationOffOK;
  // Only printed in the authentication-failure line.
  bool skipNextAuthFail = false;

  void Describe(engine::Fields& f) override;
  // Visible: listens to the toy's authentication answers, and takes up a check that hiding the
  // screen cut short (a toy connected while another screen was up).
  void OnEnable() override;
  // First frame: chooses the location permission, asks for the BLE permissions, takes over
  // the link's progress callbacks and starts the first search.
  void Start() override;
  // The current step's countdown and the Bluetooth-off popup window.
  void Update() override;
  // Keeps the status bar hidden while the screen is up.
  void LateUpdate() override;
  // Hidden: stops listening to authentication answers and gives the status bar back.
  void OnDisable() override;

  // Enters a state: hides every panel and sub-screen, shows the state's own, runs its entry work.
  void SwitchPairingState(PairingState newState);
  // A search started by the link (its initialised callback, the end of the first-use countdown).
  void StartPairingProcess();
  // A search started by a button or an event: checks the location permission and service first.
  void StartPairingProcessFromButtonClick();
  // The link found a toy and is connecting.
  void StartedConnecting();
  // The link is connected: the authentication check follows.
  void PairingSuccessfullyCompleted();
  // The no-toy connect button: restarts the BLE plugin and searches again.
  void ConnectToy();
  // A connected toy was lost: the disconnected state, and this screen comes up.
  void ToyDisconnected() override;
  bool HoldToyReport(BLEConstants::Modes mode, bool lostWhileBusy) override;
  // Gives up the visible search (for a control set up in the layout).
  void ToyNotDetected();
  // Goes on to the home screen without a toy; the scan keeps running (callingWindow is unused).
  void PlayWithoutToy(int callingWindow);
  // Shows or hides the searching indicator.
  void ShowScanning(bool show);
  // Hides the three panels and the five sub-screens.
  void DisableBLEUI();

  PairingState pairingState() const { return _pairingState; }
  float timeout() const { return _timeout; }
  int bleOffCountValue() const { return bleOffCount; }
  float blePermPopupTimerValue() const { return blePermPopupTimer; }
  const std::string& locationPermission() const { return androidLocationPerm; }

 private:
  // The link's started callback: LOADING_STATE with the loading timeout.
  void SetBLEStartingState();
  // The "Ok boss" button of the Bluetooth-off message.
  void OnBluetoothOffConfirmed();
  // The toy's answer to an authentication request.
  void OnAuthenticationStatusReceived(uint8_t status);
  // Hides the five sub-screens.
  void HideSubScreens();
  // The permission warning's OK button: asks for the location permission, then re-checks.
  void RequestLocationPermission();
  // Starts a task only while the screen is visible (a hidden screen starts none).
  void StartOwnTask(engine::Task task);
  // The countdowns of Update: the current step's, the authentication recheck, the radio retry.
  void RunTimers();
  // Seconds until the earliest running countdown runs out (infinity: none runs).
  double SecondsToNextTimer() const;
  bool HardwareOn() const;
  // The connected panel's OK: on to what the toy runs, or home.
  void OnDeviceConnectedOK();
  // The radio went off: a lost toy is the phone's Bluetooth, not the toy.
  void OnRadioOff();
  // Takes the Bluetooth message away once the radio is back.
  void CloseBluetoothMessage();
  void SetConnectedNote(const std::string& text);
  // What keeps the radio from working and what its scan needs besides a toy in reach
  // (nothing without a radio).
  static engine::IBLECentral::Condition RadioCondition();
  bool LocationPermissionGranted() const;
  bool LocationServiceOn() const;

  // The check's answer did not come in time: ask again, or give the toy up as lost.
  void OnAuthCheckTimeout();
  void SendAuthCheck();

  engine::Task PermissionTask();
  engine::Task PairingCompletedTask();
  engine::Task LocationRecheck();

  float _timeout = 0;
  engine::Ref<BLEManager> _bleInstance;
  PairingState _pairingState = PairingState::INACTIVE;
  std::string sdkVersion;
  std::string androidLocationPerm;
  int bleOffCount = 0;
  float blePermPopupTimer = 0;
  int _authListener = 0;
  int _authCheckRetries = 0;
  float _authRecheckTimer = 0;
  float _radioRetryTimer = 0;
  // The "Turn on Bluetooth" message is up (shown by this screen, not yet confirmed).
  bool _bleOffMessageUp = false;
  // The toy's report held while the connected panel is up (Default: nothing runs).
  BLEConstants::Modes _heldMode = BLEConstants::Modes::Default;
};

// The state's name ("DEVICE_CONNECTED"), or its decimal number when it has none.
std::string ToString(UIBLESettings::PairingState value);

DODA_ENUM(UIBLESettings::PairingState);
