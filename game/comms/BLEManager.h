#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <queue>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Task.h"
#include "engine/core/TaskHandle.h"
#include "engine/devices/IBLECentral.h"
#include "game/comms/BLECodes.h"
#include "game/comms/BLEConstants.h"
#include "game/comms/BLE_Packet.h"
#include "game/comms/HLSequences.h"
#include "game/comms/LinkEvent.h"
#include "game/comms/LinkPhase.h"
#include "game/comms/LinkSession.h"
#include "korvane/utils/SingletonComponent.h"

class PrankData;

// The app's only link to the toy. It drives the BLE central plugin through initialise, scan,
// connect, discover and subscribe; keeps the toy in app mode with a keep-alive every 5 s;
// tears the plugin down when the link is lost and starts it again 3 s later. Screens never
// build packets: they call the command methods below and hear the toy's replies through the
// event bus, the alarm manager and this class's events.
//
// Every plugin callback holds an engine::Ref to the manager, so a callback that arrives after
// the manager is gone does nothing.
class BLEManager : public Korvane::Utils::SingletonComponent<BLEManager> {
  DODA_COMPONENT(BLEManager)

 public:
  enum class BLE_HW_STATE : uint8_t {
    BLE_HW_OFF = 0,
    BLE_HW_ON = 1,
    BLE_HW_UNKNOWN = 2,
  };

  // Preference key of the last toy's address.
  static constexpr std::string_view PreferredDeviceIdKey = "PreferredDeviceId";
  // Longest LogString before its oldest lines are cut.
  static constexpr std::size_t LogStringLimit = 10000;
  // Seconds between a lost link and the restart of the plugin.
  static constexpr double ReconnectDelay = 3.0;
  // Seconds the subscription waits after both characteristics were seen.
  static constexpr double SubscribeDelay = 0.5;
  // Seconds the device-data task waits before its requests.
  static constexpr double DeviceDataDelay = 5.0;
  // A toy that keeps its link but stops answering: AnswerProbeDelay s after the latest
  // unanswered request the link asks again (the battery level); UnansweredLimit unanswered
  // requests, the first of them SilentLinkTimeout s old and the latest AnswerGrace s old, make
  // the link lost.
  static constexpr double AnswerProbeDelay = 1.5;
  static constexpr double SilentLinkTimeout = 5.0;
  static constexpr double AnswerGrace = 0.5;
  static constexpr int UnansweredLimit = 3;

  // Set by the first set-up; guards against doing it twice.
  static inline bool created = false;

  BLEManager() = default;
  BLEManager(const BLEManager&) = delete;
  BLEManager& operator=(const BLEManager&) = delete;

  // Countdown to the next keep-alive, in seconds.
  float keepaliveTimer = 0;
  // The keep-alive runs only while true (the toy debug screen switches it).
  bool isStayingInAppMode = true;
  // True while nothing (prank or mode) runs on the toy; the keep-alive runs only while true.
  bool disableBabbleBack = true;
  // While true a reported link loss is only logged; cleared by every subscription.
  bool IsManualDisconnect = false;
  // Logs every raw send as "Tx: " with its bytes.
  bool EnableLog = true;
  // Its low byte is the trailer of SendData2ToyWithCRC's frame.
  int RxReceivedID = 255;
  // Rolling text log of the link's lines.
  std::string LogString;
  // Framed packets waiting for transmission. Kept as the record PlayPlaylist fills: nothing
  // sends from it yet.
  std::queue<BLE_Packet> SequenceDataQueue;
  // Free slots in the toy's own sequence queue, as it last reported. A stored record of the
  // toy's report: nothing reads it yet.
  int ToyDataQueueRemainingSpace = 0;
  // Cleared when the toy's free-space report arrives. A stored record: nothing waits on it yet.
  bool WaitForToyQueueSizeReport = false;

  // Progress callbacks, filled once by the pairing screen; each is called only when set.
  // A start of the plugin is about to be requested.
  std::function<void()> BLEStartedCallback;
  // The plugin is initialised.
  std::function<void()> OKStartingBLECallback;
  // A toy was found and connecting has begun.
  std::function<void()> ToyFoundCallback;
  // The subscription is in place, or a connected unauthenticated toy was asked to scan again.
  std::function<void()> BLEConnectionCompleteCallback;
  // The phone's radio went off (a radio-off error of the plugin); empty until the pairing screen fills it.
  std::function<void()> BLEOffCallback;
  // Called when a link is lost while connected, so that the pairing screen switches to its
  // disconnected state and shows itself. The screen manager fills it; empty until then.
  std::function<void()> onToyDisconnectedWhileConnected;

  // True after subscribing; false when a lost link is torn down.
  LinkEvent<bool> OnBLEStatusChanged;
  // Every line that goes through LogOutString.
  LinkEvent<const std::string&> OnToy2AppData;
  // Every non-empty notification, before it is dispatched.
  LinkEvent<std::span<const uint8_t>> dataFromToyToApp;
  // The status byte of every authentication status reply.
  LinkEvent<uint8_t> OnAuthenticationStatusReceived;
  // A sequence ended on the toy: its type and id.
  LinkEvent<BLECodes::SequenceType, uint16_t> OnSequenceEnded;
  // A playlist ended on the toy.
  LinkEvent<BLECodes::PNum> OnPlaylistEnded;

  // First frame: one-time set-up, then the plugin is brought up.
  void Start() override;
  // The keep-alive: three flag tests and a timer on an idle frame.
  void Update() override;

  // One-time set-up: survive scene changes, read the phone's identifier and the last toy.
  void OnCreate();
  // (Re)initialises the plugin as central.
  void StartBLE();
  // Tries the radio again while it is off: StartBLE without the started callback, so that the
  // pairing screen's Bluetooth message stays up unless the radio is back.
  void RetryRadio();
  // What the plugin's error callback does with an error: only a radio switched off or missing
  // changes anything.
  void BLE_InitializeErrorHandler(engine::IBLECentral::Error error);
  // Starts a scan for the toy; a connected, unauthenticated toy only gets the completion callback.
  void StartScanningForToy(bool useLastAsPreferred);
  // Asks the plugin to stop scanning.
  void StopScanning();
  // Starts a scan after delayTime seconds.
  void DelayStartScanning(float delayTime);
  // Connects to the picked toy and discovers its characteristics.
  void DiscoverCharacteristics();
  // The single entry for a lost link (the plugin's disconnect callback, the mode watch).
  void ShowToyDissconnect(const std::string& name);
  // Requested disconnect: unsubscribe, and a second later drop the link; no restart follows.
  void StopBLEConnection();
  // Closes a link the pairing flow gave up on before it was connected (a device named like the
  // toy that never offered the toy's service); nothing follows, the next search starts anew.
  void AbandonLink();
  // Drops the link (if any) and shuts the plugin down.
  void DisconnectDevice();
  // Makes the next frame send a keep-alive if the other conditions hold.
  void InitKeepAlive();
  // Sends the keep-alive packet 50 8D.
  void SendKeepalive();

  BLE_HW_STATE BLEIsOn() const { return _BLEHWIsOn; }
  // Where the link stands now.
  LinkPhase linkPhase() const { return _link->phase; }
  // True from the subscription until the link is lost or dropped: sends go out only then.
  bool IsConnectedToToy() const { return _link->connected(); }
  // The toy's last authentication answer on the current link was 1 (false on a new link until
  // it answers, and once the link is down).
  bool IsAuthenticated() const { return _link->phase == LinkPhase::Authenticated; }
  const std::string& GetFullMobileDeviceID() const { return fullMobileDeviceID; }
  const std::string& GetAuthenticationID() const { return authenticationID; }
  // Address of the toy the scan picked (empty before).
  const std::string& deviceAddress() const { return _link->address; }
  // Requests sent on this link since the toy last sent anything.
  int unansweredRequests() const { return _link->unansweredRequests; }
  // Something ran on the toy when the last link was lost, and no mode report has come since.
  bool lostWhileToyBusy() const { return _keepAliveWaitsForMode; }
  // Address of the last toy found, as stored under "PreferredDeviceId".
  const std::string& savedDeviceID() const { return _savedDeviceID; }

  // Appends a line to LogString, cutting the oldest lines beyond LogStringLimit.
  void AddToLogString(std::string_view str);
  // A line for LogString, OnToy2AppData and the plugin's log.
  void LogOutString(const std::string& msg);
  // The label and the byte dump of data, through LogOutString.
  void LogDataReceived(std::string_view label, std::span<const uint8_t> data);
  // The label and the value as (at least) two upper-case hex digits, through LogOutString.
  void LogValue(std::string_view label, int value);

  // Raw send; false (logged as "Would Send: ") when no toy is connected.
  bool SendData2Toy(std::span<const uint8_t> data);
  // Sends data framed with its length and the RxReceivedID trailer, unlogged; false (logged as
  // "Would Send: " with the frame) when no toy is connected.
  bool SendData2ToyWithCRC(std::span<const uint8_t> data);
  // Parses hexadecimal text and sends it to the toy.
  void SendString2Toy(std::string_view hexString);
  // Parses hexadecimal text; TOY sends it, NORDIC drops it.
  void SendString2Toy(std::string_view hexString, BLECodes::BLE_DESTINATION destination);
  // Unsigned little-endian value of numBytes bytes from startOffset.
  static uint32_t readLEValue(std::span<const uint8_t> data, int startOffset, int numBytes);
  // True when two UUIDs name the same thing (4-character short ids expanded, case ignored).
  static bool IsEqual(std::string_view uuid1, std::string_view uuid2);

  // Commands (bytes in ToyCommands); none waits for an answer.
  // Asks the toy whether it accepts this phone, or to accept it.
  void SendAuthenticationRequest(uint8_t request);
  void PlayAudioSequence(uint16_t val);
  // Queues a framed playlist command (nothing is sent).
  bool PlayPlaylist(uint16_t playlistIndex);
  void EnqueueSequenceCommand(uint16_t val);
  void StopSequenceQueuePlayback();
  void CheckSequenceQueuePlayback();
  void MotorRun(uint8_t motorType, uint8_t motorState, uint8_t duty, uint8_t motorDirection);
  // Plays a stored clip.
  void PlaySequence(HLSequences hLSequence);
  // Plays a sequence of a type by index.
  void PlaySequence(uint8_t sequenceType, int16_t index);
  // Plays a clip drawn uniformly from the range, both ends included.
  void PlayRandomSequence(HLSequences startIndexInclusive, HLSequences endIndexInclusive);
  // Plays an index of a type drawn uniformly from the range, both ends included.
  void PlayRandomSequence(uint8_t sequenceType, int16_t startIndexInclusive, int16_t endIndexInclusive);
  void StopSequence(uint8_t sequence);
  void MotorGoToPosition(uint8_t motorType, uint8_t motorDirection, uint8_t duty, uint8_t position);
  // Asks for the toy's mode (answered by INDICATE_CURRENT_MODE).
  void RequestCurrentMode();
  void SetNextMode(uint8_t nextMode);
  // Asks for the toy's battery level (answered by INDICATE_BATTERY_LEVEL).
  void RequestBatteryLevel();
  void RequestFirmwareVersion();
  void AppModeSignal(int16_t signal);
  // Switches the toy out of app mode, just before a prank or mode starts.
  void LeaveAppMode();
  void RequestBLEPairedConfirmation();
  // Starts a prank by its code byte alone.
  void StartPrank(uint8_t prank);
  // Starts a premade prank for PRANK_DURATION minutes; the keep-alive pauses.
  void StartPrank(const PrankData& prankData);
  // Runs a toy mode for duration minutes; the keep-alive pauses unless the mode is Default.
  void StartMode(BLEConstants::Modes mode, int duration);
  // Starts a custom prank (times packet, then the trigger slots); the keep-alive pauses.
  void StartCustomPrank(const PrankData& prankData);
  void EnterTakeoverMode(uint8_t takeoverMode);
  void StartConversation(uint8_t conversation);
  // Sets the toy's alarm: the nominal time and the time plus offset, in minutes.
  void SetAlarmTime(int time, int offsetTime);
  void SetAlarmTime(uint8_t alarmTime);
  // Asks for the toy's alarm (answered by INDICATE_ALARM_STATUS).
  void QueryAlarm();
  // Puts the head back to its rest position.
  void ResetHead();
  // Starts the device-data task.
  void RequestDeviceData();
  // Five seconds on, asks for the mode, the battery level and the alarm in one frame.
  engine::Task DeviceDataTask();

  // The reply dispatcher: every notification goes through here.
  void DataReceived(std::span<const uint8_t> data);
  // An authentication status reply: sets IsAuthenticated and raises its event.
  void processAuthenticationStatus(std::span<const uint8_t> data);
  // An alarm status reply: hands it to the alarm manager.
  void ProcessAlarmStatus(std::span<const uint8_t> data);

 private:
  void OnCharacteristic(const std::string& address, const std::string& service, const std::string& characteristic);
  void ConnectionDisconnected(double delay);
  // A start over a link that is still up or connecting drops it first, without a restart.
  void DropLiveLink();
  // Ends the current session's tasks (its callbacks fall silent once a new session replaces it).
  void EndSession();
  // The link counts as down from here: closing if it was subscribed, abandoned if not.
  void MarkDown();
  void StartPrankInternal(uint8_t code, int repeatCount, int minutes);
  void WriteToToy(std::span<const uint8_t> bytes);
  // Counts a sent request that the toy answers at once; notices a toy that stopped answering.
  void NoteRequestSent(std::span<const uint8_t> bytes);
  void WatchAnswers();
  void ForgetUnanswered();
  void PluginLog(const std::string& text);
  engine::IBLECentral* Plugin(std::string_view operation);
  engine::Task SubscribeCharacteristics();
  engine::Task RestartAfter(double delay);
  engine::Task DisconnectAfter(double delay);
  engine::Task ScanAfter(float delay);

  // The current start of the radio and its link; replaced by every StartBLE.
  std::shared_ptr<LinkSession> _link = OffSession();
  static std::shared_ptr<LinkSession> OffSession() {
    auto session = std::make_shared<LinkSession>();
    session->phase = LinkPhase::Off;
    return session;
  }
  // A link was lost while something ran on the toy: on the next link the keep-alive (which would
  // put the toy back into app mode mid-prank) waits until the toy reports what it runs.
  bool _keepAliveWaitsForMode = false;
  // The next StartBLE is a quiet retry of the radio (no started callback).
  bool _quietStart = false;
  BLE_HW_STATE _BLEHWIsOn = BLE_HW_STATE::BLE_HW_UNKNOWN;
  std::string _savedDeviceID;
  std::string fullMobileDeviceID;
  std::string authenticationID;
  engine::TaskHandle _restartTask;
};

// The state's name.
std::string ToString(BLEManager::BLE_HW_STATE value);
