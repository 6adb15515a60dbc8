/*
 * Keeps one phone-to-toy radio link alive and turns game calls into packets and toy packets into
 * events. A start makes a fresh LinkSession; a scan finds the toy, its two characteristics lead to
 * the subscription, and an authentication answer then marks the link as accepted. Commands pass
 * through SendData2Toy, which drops them while no link counts as connected, and notifications come
 * back through DataReceived. Update runs the keep-alive and watches for requests left unanswered,
 * and a lost link is torn down and restarted after a delay. Radio callbacks can arrive late, so
 * they check that the manager still exists or are tied to the session that set them up.
 */
#include "game/comms/BLEManager.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Awaitables.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/devices/Devices.h"
#include "engine/devices/IBLECentral.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SystemInfo.h"
#include "game/comms/ByteOrder.h"
#include "game/comms/CustomPrankBuckets.h"
#include "game/comms/HexText.h"
#include "game/comms/ToyCommands.h"
#include "game/data/alarm/AlarmManager.h"
#include "game/data/prank/PrankData.h"
#include "game/utils/EventManager.h"

using engine::Debug;

namespace {

using In = BLECodes::toy2AppOpcodes;

// Booleans as the link's log lines print them.
constexpr std::string_view TrueFalse(bool value) { return value ? "True" : "False"; }

// The lambda takes unsigned char because std::toupper is undefined for negative values, which a
// plain char above 127 can have.
std::string Upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
  return out;
}

// Requests the toy answers at once (the request to accept a phone is answered only when the
// user presses the toy's button or its window closes).
bool AnsweredAtOnce(std::span<const uint8_t> bytes) {
  using Out = BLECodes::App2ToyOpcodes;
  // An empty packet has no opcode to read, so it is never counted as a request.
  if (bytes.empty()) return false;
  switch (static_cast<Out>(bytes[0])) {
    case Out::AUTHENTICATION_REQUEST:
      // The second byte decides: a packet starting 0x04 0x00 counts as a request that gets a
      // prompt answer, while 0x04 0x01 waits for the user and must not make the link look silent.
      return bytes.size() > 1 &&
             bytes[1] == static_cast<uint8_t>(BLECodes::AuthenticationRequestType::CHECK_IF_ALREADY_AUTHENTICATED);
    case Out::CHECK_SEQUENCE_QUEUE_FREESPACE:
    case Out::REQUEST_CURRENT_MODE:
    case Out::REQUEST_BATTERY_LEVEL:
    case Out::REQUEST_FIRMWARE_VERSION:
    case Out::REQUEST_BLE_PAIRED_CONFIRMATION:
    case Out::QUERY_ALARM_TIME:
      return true;
    // Motor, playback, prank and keep-alive packets end here, so however many are sent they never
    // add to the unanswered count.
    default:
      return false;
  }
}

// These two errors mean there is no radio to use; BLE_InitializeErrorHandler leaves the state
// alone for the others.
bool IsRadioOff(engine::IBLECentral::Error error) {
  return error == engine::IBLECentral::Error::AdapterOff || error == engine::IBLECentral::Error::AdapterMissing;
}

}  // namespace

std::string ToString(BLEManager::BLE_HW_STATE value) {
  switch (value) {
    case BLEManager::BLE_HW_STATE::BLE_HW_OFF: return "BLE_HW_OFF";
    case BLEManager::BLE_HW_STATE::BLE_HW_ON: return "BLE_HW_ON";
    case BLEManager::BLE_HW_STATE::BLE_HW_UNKNOWN: return "BLE_HW_UNKNOWN";
  }
  // Reached only for a value outside the three names, which can come from a cast; it prints as its
  // number.
  return std::to_string(static_cast<int>(value));
}


// OnCreate may already have run by now. The created flag makes either order work, and it has to
// come first because it prepares the authentication id and the saved address.
void BLEManager::Start() {
  if (!created) OnCreate();
  Debug::Log("BLEManager Start");
  StartBLE();
}

// The answer watch comes before the early return, so a silent toy is noticed even while
// keep-alives are held back. A keep-alive needs four things: a connected link, app mode wanted,
// disableBabbleBack set, and no wait for the toy's mode after a loss.
void BLEManager::Update() {
  WatchAnswers();
  if (!IsConnectedToToy() || !isStayingInAppMode || !disableBabbleBack || _keepAliveWaitsForMode) return;
  // Summing float frame times leaves a rounding residue (150 frames of 1/30 s do not reach 5 s
  // exactly); a residue below a tenth of a millisecond counts as due.
  if (keepaliveTimer <= 1e-4f) {
    // The timer is refilled before this frame's time is taken off below, so the sending frame
    // counts towards the next period. At 1/30 s a frame, a packet in frame 0 is followed by the
    // next one in frame 150, five seconds later. Any overshoot past zero is dropped, not carried
    // over.
    keepaliveTimer = BLEConstants::KEEPALIVE_TX_INTERVAL;
    SendKeepalive();
  }
  keepaliveTimer -= engine::Time::deltaTime();
  // Nothing to do until the next keep-alive: a host at rest sleeps until then.
  if (engine::Engine* engine = engine::Engine::current()) engine->WakeIn(std::max(0.0f, keepaliveTimer));
}

// Runs once per manager. The authentication id is the device identifier without dashes, cut to its
// first 12 characters: "a1b2c3d4-e5f6-7890" becomes "a1b2c3d4e5f6". An identifier that is already
// shorter is used whole, without padding.
void BLEManager::OnCreate() {
  if (created) return;
  node().SetSurviveScene(true);
  created = true;

  fullMobileDeviceID = engine::SystemInfo::deviceUniqueIdentifier();
  authenticationID = fullMobileDeviceID;
  std::erase(authenticationID, '-');
  if (authenticationID.size() > static_cast<std::size_t>(BLEConstants::DEVICE_ID_BYTES_FOR_AUTHENTICATION)) {
    authenticationID.resize(BLEConstants::DEVICE_ID_BYTES_FOR_AUTHENTICATION);
  }

  // With the timer at zero, the first Update that finds the link ready sends a keep-alive at once
  // instead of waiting a full period.
  SequenceDataQueue = {};
  keepaliveTimer = 0;
  isStayingInAppMode = true;

  _savedDeviceID = engine::PlayerPrefs::GetString(PreferredDeviceIdKey);
  Debug::Log("Saved Device ID " + _savedDeviceID);
}

// Starts over from any state. The old link has to be dropped while _link still points at its
// session, because the address to disconnect is kept there; only then is the new session put in
// place.
void BLEManager::StartBLE() {
  // A newer start supersedes the restart a loss left pending: that restart would wipe this one.
  StopTask(_restartTask);
  DropLiveLink();
  // The old session's tasks end with it, and its callbacks fall silent.
  EndSession();
  _link = std::make_shared<LinkSession>();

  Debug::Log("BLEManager/StartBLE()");
  PluginLog("StartBLE");
  // The quiet flag is taken and cleared in one step, so it silences BLEStartedCallback for one
  // start only, even when there turns out to be no plugin.
  const bool quiet = std::exchange(_quietStart, false);
  if (BLEStartedCallback && !quiet) BLEStartedCallback();

  auto* ble = Plugin("StartBLE");
  if (!ble) return;
  engine::Ref<BLEManager> self(this);
  ble->Initialize(
      true, false,
      [self] {
        if (!self) return;
        Debug::Log("BLEManager/StartBLEInitializing\n");
        self->_BLEHWIsOn = BLE_HW_STATE::BLE_HW_ON;
        // A scan may have been requested before the radio reported ready. Only Initialising moves
        // on to Ready, so a phase that is already Scanning is not set back.
        if (self->_link->phase == LinkPhase::Initialising) self->_link->phase = LinkPhase::Ready;
        if (self->OKStartingBLECallback) self->OKStartingBLECallback();
      },
      [self](engine::IBLECentral::Error error, const std::string& text) {
        if (!self) return;
        std::string line = "BLEManager/StartBLE/Error during initialize: " + text;
        Debug::Log(line);
        self->PluginLog(line);
        self->BLE_InitializeErrorHandler(error);
      });
}

// Works like StartBLE but without announcing the start, so listeners of BLEStartedCallback don't
// react to each retry.
void BLEManager::RetryRadio() {
  Debug::Log("BLEManager: trying the radio again");
  _quietStart = true;
  StartBLE();
}

// BLEOffCallback fires straight away, while _BLEHWIsOn changes only once the plugin reports that
// it has shut down. Without a plugin the callback still fires and the hardware state stays as it
// was.
void BLEManager::BLE_InitializeErrorHandler(engine::IBLECentral::Error error) {
  // Only the radio going off changes state; a failed write or notification set-up is not retried.
  if (!IsRadioOff(error)) return;
  Debug::Log("CONNECTION: Deinitialized");
  if (BLEOffCallback) BLEOffCallback();
  auto* ble = Plugin("DeInitialize");
  if (!ble) return;
  engine::Ref<BLEManager> self(this);
  ble->DeInitialize([self] {
    if (self) self->_BLEHWIsOn = BLE_HW_STATE::BLE_HW_OFF;
  });
}

// Scans for the toy and connects to the first one that advertises the right name. While a link is
// waiting for authentication no scan starts; the completion callback runs again instead, so the
// caller carries on with the existing link.
void BLEManager::StartScanningForToy(bool useLastAsPreferred) {
  if (_link->phase == LinkPhase::AwaitingAuth) {
    // The pairing flow repeats its authentication check on the link it already has.
    if (BLEConnectionCompleteCallback) BLEConnectionCompleteCallback();
    return;
  }
  auto* ble = Plugin("StartScanningForToy");
  if (ble) ble->StopScan();
  std::string preferred = useLastAsPreferred ? _savedDeviceID : std::string();
  Debug::Log("ble StartScanningForToy  {" + preferred + "}");
  if (!ble) return;
  ble->StopScan();
  // A scan over a link that exists (an accepted toy, one given up on) leaves its phase alone.
  if (_link->phase == LinkPhase::Initialising || _link->phase == LinkPhase::Ready) _link->phase = LinkPhase::Scanning;
  engine::Ref<BLEManager> self(this);
  ble->ScanForPeripheralsWithServices(
      {},
      [self, preferred](const std::string& address, const std::string& name) {
        if (!self) return;
        Debug::Log("BLE Manager found toy simple name = " + name);
        if (name != BLEConstants::DEVICE_NAME) return;
        // The preferred address is only reported: the first toy seen is taken.
        Debug::Log("BLE Device found " + name + "  add:" + address + "   saved:" + preferred);
        // Scanning ends before the connection is made, so further results don't start a second
        // one. The address must be stored in the session first, because DiscoverCharacteristics
        // connects to whatever _link->address holds.
        if (auto* plugin = self->Plugin("StopScan")) plugin->StopScan();
        self->_link->address = address;
        self->_savedDeviceID = address;
        // Stored in the preferences as well, so that OnCreate finds the address again the next
        // time the app runs.
        engine::PlayerPrefs::SetString(PreferredDeviceIdKey, address);
        self->DiscoverCharacteristics();
        if (self && self->ToyFoundCallback) self->ToyFoundCallback();
      },
      false, true, 255);
}

void BLEManager::StopScanning() {
  if (auto* ble = Plugin("StopScanning")) ble->StopScan();
}

void BLEManager::DelayStartScanning(float delayTime) { StartTask(ScanAfter(delayTime)); }

// Scans without a preferred address, so the log line of the scan shows empty braces.
engine::Task BLEManager::ScanAfter(float delay) {
  PluginLog("Delayed scanning requested");
  co_await engine::Seconds(delay);
  StartScanningForToy(false);
}

void BLEManager::DiscoverCharacteristics() {
  // A new connection (the one given up on before it is not this one), checked anew: a toy
  // accepted on an earlier link has not answered on this one.
  _link->foundSubscribe = false;
  _link->foundWrite = false;
  _link->subscriptionStarted = false;
  // OnCharacteristic starts a subscription only in this phase, so it must be set before the
  // connect call can report any characteristic.
  _link->phase = LinkPhase::Connecting;
  Debug::Log("BLEManager/DiscoverCharacteristics " + _link->address);
  auto* ble = Plugin("DiscoverCharacteristics");
  if (!ble) return;
  engine::Ref<BLEManager> self(this);
  // The characteristic and disconnect callbacks are tied to the current session, so a late report
  // from an earlier one cannot touch a newer link. The connected callback only writes a log line
  // and needs no such tie.
  ble->ConnectToPeripheral(
      _link->address,
      [](const std::string& text) { Debug::Log("BLE: Connected callback for " + text); }, nullptr,
      LinkSession::Guard(_link,
                         [self](const std::string& address, const std::string& service,
                                const std::string& characteristic) {
                           if (self) self->OnCharacteristic(address, service, characteristic);
                         }),
      LinkSession::Guard(_link, [self](const std::string& text) {
        if (self) self->ShowToyDissconnect(text);
      }));
}

// Called once for each characteristic the toy reports, in any order. The two found flags collect
// the results: if the write characteristic comes first, nothing happens until the subscribe one
// arrives too, and then the subscription starts.
void BLEManager::OnCharacteristic(const std::string& address, const std::string& service,
                                  const std::string& characteristic) {
  PluginLog("Discovered service: " + service + " characteristic: " + characteristic + " address: " + address);
  if (!IsEqual(service, BLEConstants::SERVICE_UUID)) {
    PluginLog("Non matching service ID characteristic found for service " + service);
    return;
  }
  PluginLog("Matched characteristic: " + characteristic);
  LinkSession& link = *_link;
  link.foundSubscribe = link.foundSubscribe || IsEqual(characteristic, BLEConstants::SUBSCRIBE_CHARACTERISTIC);
  link.foundWrite = link.foundWrite || IsEqual(characteristic, BLEConstants::WRITE_CHARACTERISTIC);
  Debug::Log(fmt::format("BLE _foundSubscribeID: {}", TrueFalse(link.foundSubscribe)));
  Debug::Log(fmt::format("BLE _foundWriteID: {}", TrueFalse(link.foundWrite)));
  if (link.foundSubscribe && link.foundWrite) {
    Debug::Log("BLE found subscribe and write IDs, subscribing to characteristics");
    // Later characteristics of the same connection start no second subscription, and a
    // connection given up on starts none.
    if (!link.subscriptionStarted && link.phase == LinkPhase::Connecting) {
      // Flag and phase change before the task starts, so another characteristic reported during
      // the delay fails the test above.
      link.subscriptionStarted = true;
      link.phase = LinkPhase::Subscribing;
      // The session keeps the handle so that EndSession can stop the task while it is still
      // waiting, if the link goes away first.
      link.subscribeTask = StartTask(SubscribeCharacteristics());
    }
  }
}

// Waits for SubscribeDelay, requests notifications and then opens the link for use. The phase,
// flag and counters are set before the callback and the event, because listeners may send an
// authentication request right away and that is counted only on a connected link.
engine::Task BLEManager::SubscribeCharacteristics() {
  PluginLog("Subscribing to characteristic " + std::string(BLEConstants::SUBSCRIBE_CHARACTERISTIC));
  co_await engine::Seconds(SubscribeDelay);
  if (auto* ble = Plugin("SubscribeCharacteristics")) {
    engine::Ref<BLEManager> self(this);
    ble->SubscribeCharacteristicWithDeviceAddress(
        _link->address, std::string(BLEConstants::SERVICE_UUID), std::string(BLEConstants::SUBSCRIBE_CHARACTERISTIC),
        nullptr,
        LinkSession::Guard(_link, [self](const std::string&, const std::string&, std::span<const uint8_t> data) {
          if (!self) return;
          Debug::Log("Received data: byte[]");
          self->DataReceived(data);
        }));
  }
  // The subscription is not confirmed: the link counts as connected from the request on.
  _link->phase = LinkPhase::AwaitingAuth;
  // ShowToyDissconnect ignores a loss while this flag is set, so each new link clears it to have
  // its own losses handled.
  IsManualDisconnect = false;
  ForgetUnanswered();
  // Counts from an earlier connection in the same session would let a stray status pass as the
  // answer to a request on this one.
  _link->authRequestsPending = 0;
  _link->acceptRequested = false;
  Debug::Log(fmt::format("BLEManager/SubscribeCharacteristics _isConnected={}", TrueFalse(_link->connected())));
  if (BLEConnectionCompleteCallback) BLEConnectionCompleteCallback();
  OnBLEStatusChanged.Invoke(true);
}

// Common path for a disconnect reported by the radio and for a link WatchAnswers gives up on. A
// manual disconnect stops here, without an event or a restart.
void BLEManager::ShowToyDissconnect(const std::string& name) {
  if (IsManualDisconnect) {
    Debug::Log("CONNECTION: Manually Disconnected");
    return;
  }
  Debug::Log("CONNECTION: ConnectionDisconnectedScanAgain " + name);
  LogOutString("CONNECTION: ConnectionDisconnectedScanAgain ");
  // Taken now because ConnectionDisconnected marks the link as down; read after that call it would
  // be false and the loss event would not be sent.
  const bool wasConnected = IsConnectedToToy();
  // Read before the pairing screen comes up: hiding the in-progress screen resets the flag.
  if (wasConnected && !disableBabbleBack) {
    _keepAliveWaitsForMode = true;
    Debug::Log("BLEManager: lost while the toy runs something; the keep-alive waits for its mode");
  }
  if (wasConnected && onToyDisconnectedWhileConnected) onToyDisconnectedWhileConnected();
  ConnectionDisconnected(ReconnectDelay);
  // The status bar shows the toy as lost (head off, no battery level).
  if (wasConnected) EventManager::instance().SendEvent(GameEventIDs::BTLEDissconnect);
}

// Stops the session's delayed work but leaves its phase and address alone, since callers still
// need them to close the connection.
void BLEManager::EndSession() {
  StopTask(_link->subscribeTask);
  StopTask(_link->deviceDataTask);
}

// Records how far the link got: a subscribed one becomes Closing, any other Abandoned. A link that
// is already down keeps its phase, so the callers that overlap, such as ConnectionDisconnected and
// DisconnectDevice, can both call this.
void BLEManager::MarkDown() {
  LinkSession& link = *_link;
  if (link.down()) return;
  link.phase = link.everSubscribed() ? LinkPhase::Closing : LinkPhase::Abandoned;
}

// Closes the current connection without shutting the radio down, which is what separates it from
// DisconnectDevice. An empty address means no toy was found in this session, so there is nothing
// to disconnect.
void BLEManager::DropLiveLink() {
  EndSession();
  LinkSession& link = *_link;
  if (link.down() || link.address.empty()) return;
  Debug::Log("BLEManager/StartBLE() drops the link to " + link.address + " first");
  const bool wasConnected = IsConnectedToToy();
  MarkDown();
  // Sent after MarkDown, so a listener that asks about the link already sees it as down, and only
  // if the toy had counted as connected.
  if (wasConnected) EventManager::instance().SendEvent(GameEventIDs::BTLEDissconnect);
  auto* ble = Plugin("DropLiveLink");
  if (!ble) return;
  if (link.subscriptionStarted) {
    ble->UnSubscribeCharacteristic(link.address, std::string(BLEConstants::SERVICE_UUID),
                                   std::string(BLEConstants::SUBSCRIBE_CHARACTERISTIC), nullptr);
  }
  ble->DisconnectPeripheral(link.address, [](const std::string&) {});
}

// Tears down a lost link and schedules a new start. The disconnect, the status event and the
// restart happen even if no subscription was made; only the unsubscribe depends on one having been
// started.
void BLEManager::ConnectionDisconnected(double delay) {
  // A link lost while the subscription still waits must not come back as "connected" with no
  // toy behind it: the pending subscription ends with the link.
  EndSession();
  MarkDown();
  Debug::Log("CONNECTION: Unsubscribecharacteristic");
  auto* ble = Plugin("ConnectionDisconnected");
  if (ble && _link->subscriptionStarted) {
    ble->UnSubscribeCharacteristic(_link->address, std::string(BLEConstants::SERVICE_UUID),
                                   std::string(BLEConstants::SUBSCRIBE_CHARACTERISTIC), nullptr);
  }
  DisconnectDevice();
  if (OnBLEStatusChanged.HasListeners()) {
    Debug::Log("Connection: BLE Status Changed");
    OnBLEStatusChanged.Invoke(false);
  }
  // A second loss inside the delay replaces the pending restart rather than adding one.
  StopTask(_restartTask);
  // If a loss at 0 s asks for a restart after 3 s and another follows at 2 s with the same delay,
  // the first restart is cancelled and a single one runs at 5 s.
  _restartTask = StartTask(RestartAfter(delay));
}

engine::Task BLEManager::RestartAfter(double delay) {
  co_await engine::Seconds(delay);
  // StartBLE stops _restartTask, which is this very task, so the call stays the last statement
  // here.
  StartBLE();
}

// Meant for a connection attempt that has not become usable. A connected toy is left alone, and so
// is a session that is already down or has no address yet.
void BLEManager::AbandonLink() {
  if (IsConnectedToToy() || _link->down() || _link->address.empty()) return;
  Debug::Log("BLEManager: giving up the link to " + _link->address);
  DropLiveLink();
}

void BLEManager::StopBLEConnection() {
  PluginLog("CONNECTION: Unsubscribing Device");
  if (auto* ble = Plugin("StopBLEConnection")) {
    ble->UnSubscribeCharacteristic(_link->address, std::string(BLEConstants::SERVICE_UUID),
                                   std::string(BLEConstants::SUBSCRIBE_CHARACTERISTIC), nullptr);
  }
  // The phase does not change until DisconnectDevice runs a second later, so until then the link
  // still counts as it did and commands still pass through SendData2Toy.
  StartTask(DisconnectAfter(1.0));
}

engine::Task BLEManager::DisconnectAfter(double delay) {
  co_await engine::Seconds(delay);
  DisconnectDevice();
}

// Closes the link and then the radio. A link that was subscribed is disconnected first and the
// radio is shut down from the completion of that; otherwise the radio is shut down directly.
void BLEManager::DisconnectDevice() {
  Debug::Log("CONNECTION: DisconnectDevice with address: " + _link->address);
  LogOutString("Disconnect");
  // From here on nothing is sent over the link; a subscribed one is closed before the radio
  // shuts down.
  MarkDown();
  auto* ble = Plugin("DisconnectDevice");
  if (!ble) return;
  engine::Ref<BLEManager> self(this);
  // A start that comes before the shutdown completes owns the plugin by then (a new session):
  // the shutdown must not de-initialise it under the new link.
  auto shutDown = [self](const char* line) {
    if (!self) return;
    LinkSession& link = *self->_link;
    // Off is set only on a link marked as down, so a phase that has moved on since is not
    // overwritten.
    if (link.down()) link.phase = LinkPhase::Off;
    Debug::Log(std::string(line) + std::string(TrueFalse(false)));
  };
  if (_link->everSubscribed()) {
    // Both steps are tied to the session. If StartBLE replaces it between the disconnect and the
    // shutdown, the chain ends there and the new start keeps its radio.
    ble->DisconnectPeripheral(_link->address, LinkSession::Guard(_link, [self, shutDown](const std::string&) {
      if (!self) return;
      auto* plugin = self->Plugin("DeInitialize");
      if (!plugin) return;
      plugin->DeInitialize(LinkSession::Guard(self->_link, [shutDown] {
        shutDown("BLEManager/DisconnectDevice DeInitialize was connected, _isConnected=");
      }));
    }));
  } else {
    ble->DeInitialize(LinkSession::Guard(_link, [shutDown] {
      shutDown("BLEManager/DisconnectDevice DeInitialize was not connected _isConnected=");
    }));
  }
}

// Sets the timer to zero so that the next Update sends a keep-alive immediately, provided its
// other conditions hold.
void BLEManager::InitKeepAlive() {
  isStayingInAppMode = true;
  keepaliveTimer = 0;
}

void BLEManager::SendKeepalive() { SendData2Toy(BLECodes::KeepAlive); }


void BLEManager::AddToLogString(std::string_view str) {
  LogString.append(str);
  LogString.push_back('\n');
  if (LogString.size() <= LogStringLimit) return;
  Debug::Log("truncating long log string");
  // The oldest one or two lines go: up to the line break found from two characters after the
  // first one (a lone first line goes alone).
  std::size_t first = LogString.find('\n');
  if (first == std::string::npos) return;
  // For a log of "a", "bb" and "ccc", each followed by a line break, the first break is at 1 and
  // the search from 3 finds the one at 4. Characters 0 to 4 go and "ccc" stays.
  std::size_t second = first + 2 < LogString.size() ? LogString.find('\n', first + 2) : std::string::npos;
  std::size_t cut = second == std::string::npos ? first : second;
  LogString.erase(0, cut + 1);
}

// Each message goes to three places: the kept log text, the listeners of OnToy2AppData and the
// plugin's own log.
void BLEManager::LogOutString(const std::string& msg) {
  AddToLogString(msg);
  OnToy2AppData.Invoke(msg);
  PluginLog(msg);
}

void BLEManager::LogDataReceived(std::string_view label, std::span<const uint8_t> data) {
  LogOutString(HexText::Dump(label, data));
}

void BLEManager::LogValue(std::string_view label, int value) {
  // The cast to unsigned makes a negative value print as its 32-bit pattern: 5 gives 05 and -1
  // gives FFFFFFFF.
  LogOutString(fmt::format("{}{:02X} ", label, static_cast<uint32_t>(value)));
}

void BLEManager::PluginLog(const std::string& text) {
  // Asks for the device directly rather than through Plugin, so a host without a radio does not
  // get a warning for every log line.
  if (auto* ble = engine::Devices::ble()) ble->Log(text);
}

// Looks the device up on every use, also inside callbacks, instead of keeping a pointer. The
// result can be null and callers must test it; the operation name only serves the warning.
engine::IBLECentral* BLEManager::Plugin(std::string_view operation) {
  auto* ble = engine::Devices::ble();
  if (!ble) Debug::LogWarning(fmt::format("BLEManager/{}: no BLE plugin", operation));
  return ble;
}


// Gate for ordinary commands: without a connected link the bytes are only logged. A true result
// means the link counted as connected, not that the toy received the packet.
bool BLEManager::SendData2Toy(std::span<const uint8_t> data) {
  if (!IsConnectedToToy()) {
    Debug::Log(HexText::Dump("Would Send: ", data));
    return false;
  }
  if (EnableLog) Debug::Log(HexText::Dump("Tx: ", data));
  WriteToToy(data);
  NoteRequestSent(data);
  return true;
}

void BLEManager::NoteRequestSent(std::span<const uint8_t> bytes) {
  if (!AnsweredAtOnce(bytes)) return;
  const double now = engine::Time::unscaledTime();
  LinkSession& link = *_link;
  // Only the first request of an unanswered run sets the start time. Later ones raise the count
  // and move lastRequestAt, so the silence is measured from the oldest open question.
  if (link.unansweredRequests == 0) link.firstUnansweredAt = now;
  ++link.unansweredRequests;
  link.lastRequestAt = now;
}

void BLEManager::ForgetUnanswered() { _link->unansweredRequests = 0; }

// Decides from silence that a link is dead, even if the radio reports no loss. It needs three
// things together: enough unanswered requests, enough time since the first, and a short grace
// since the last. Until then it keeps asking, and one packet of any kind from the toy clears the
// count.
void BLEManager::WatchAnswers() {
  const LinkSession& link = *_link;
  if (link.unansweredRequests == 0) return;
  if (!IsConnectedToToy()) {
    ForgetUnanswered();
    return;
  }
  const double now = engine::Time::unscaledTime();
  // The latest request is given a moment for its answer before the link is given up.
  if (link.unansweredRequests >= UnansweredLimit && now - link.firstUnansweredAt >= SilentLinkTimeout &&
      now - link.lastRequestAt >= AnswerGrace) {
    Debug::Log(fmt::format("BLEManager: the toy answered none of {} requests in {:.0f} s, the link is lost",
                           link.unansweredRequests, SilentLinkTimeout));
    // Cleared before the loss is handled, so the same silence is not judged a second time in the
    // next frame.
    ForgetUnanswered();
    ShowToyDissconnect("Unanswered");
    return;
  }
  // Asked again even past the limit: a toy that speaks again before the timeout keeps its link.
  if (now - link.lastRequestAt >= AnswerProbeDelay) {
    Debug::Log("BLEManager: no answer from the toy, asking again");
    // The battery request goes through SendData2Toy and so counts as another unanswered one. This
    // is how a single unanswered request grows to the limit when the game itself sends nothing
    // more.
    RequestBatteryLevel();
  }
  // A host at rest wakes for the next question (or the verdict); an answer wakes it anyway.
  const LinkSession& asked = *_link;
  // Read after the probe, which has just moved lastRequestAt; the wake-up is then timed from the
  // new question.
  double next = asked.lastRequestAt + AnswerProbeDelay;
  if (asked.unansweredRequests >= UnansweredLimit) {
    // The verdict needs both the timeout and the grace, hence the later of the two; the host wakes
    // for whichever comes first, verdict or question. With the timeout ending at 16 s, the grace
    // at 17 s and the next question due at 18 s, it wakes at 17 s.
    next = std::min(next, std::max(asked.firstUnansweredAt + SilentLinkTimeout, asked.lastRequestAt + AnswerGrace));
  }
  if (engine::Engine* engine = engine::Engine::current()) engine->WakeIn(next - now);
}

bool BLEManager::SendData2ToyWithCRC(std::span<const uint8_t> data) {
  // Framed before the link is checked, so the "Would Send" line shows the complete packet with its
  // trailer. Unlike SendData2Toy, this path does not add to the unanswered count.
  auto frame = ToyCommands::FrameWithTrailer(data, RxReceivedID);
  if (!IsConnectedToToy()) {
    Debug::Log(HexText::Dump("Would Send: ", frame));
    return false;
  }
  WriteToToy(frame);
  return true;
}

// Does not check the link itself; both callers do so first. The completion callback captures
// nothing, so it can run after the manager is gone.
void BLEManager::WriteToToy(std::span<const uint8_t> bytes) {
  auto* ble = Plugin("WriteCharacteristic");
  if (!ble) return;
  ble->WriteCharacteristic(_link->address, std::string(BLEConstants::SERVICE_UUID),
                           std::string(BLEConstants::WRITE_CHARACTERISTIC), bytes, false, [](const std::string&) {
                             if (auto* plugin = engine::Devices::ble()) plugin->Log("Write Succeeded");
                           });
}

void BLEManager::SendString2Toy(std::string_view hexString) {
  SendString2Toy(hexString, BLECodes::BLE_DESTINATION::TOY);
}

void BLEManager::SendString2Toy(std::string_view hexString, BLECodes::BLE_DESTINATION destination) {
  auto bytes = HexText::Parse(hexString);
  if (destination == BLECodes::BLE_DESTINATION::TOY) SendData2Toy(bytes);
}


uint32_t BLEManager::readLEValue(std::span<const uint8_t> data, int startOffset, int numBytes) {
  return ByteOrder::readLEValue(data, startOffset, numBytes);
}

// Both ids are expanded to full length and compared without regard to case, so "01B0" equals
// WRITE_CHARACTERISTIC. The radio may therefore report short or long ids in either case.
bool BLEManager::IsEqual(std::string_view uuid1, std::string_view uuid2) {
  return Upper(BLEConstants::FullUUID(uuid1)) == Upper(BLEConstants::FullUUID(uuid2));
}


void BLEManager::SendAuthenticationRequest(uint8_t request) {
  if (IsConnectedToToy()) {
    // Counted only on a connected link, because otherwise nothing is sent and no answer will come.
    // processAuthenticationStatus takes one off for each status it receives.
    ++_link->authRequestsPending;
    if (request == static_cast<uint8_t>(BLECodes::AuthenticationRequestType::REQUEST_AUTHENTICATION)) {
      _link->acceptRequested = true;
    }
  }
  SendString2Toy(ToyCommands::AuthenticationRequestText(static_cast<BLECodes::AuthenticationRequestType>(request),
                                                        authenticationID),
                 BLECodes::BLE_DESTINATION::TOY);
}

void BLEManager::PlayAudioSequence(uint16_t val) { SendData2Toy(ToyCommands::PlayAudioSequence(val)); }

bool BLEManager::PlayPlaylist(uint16_t playlistIndex) {
  SequenceDataQueue.push(ToyCommands::PlayPlaylistPacket(playlistIndex));
  return true;
}

void BLEManager::EnqueueSequenceCommand(uint16_t val) { SendData2Toy(ToyCommands::EnqueueSequenceCommand(val)); }

void BLEManager::StopSequenceQueuePlayback() { SendData2Toy(ToyCommands::StopSequenceQueuePlayback()); }

void BLEManager::CheckSequenceQueuePlayback() { SendData2Toy(ToyCommands::CheckSequenceQueuePlayback()); }

void BLEManager::MotorRun(uint8_t motorType, uint8_t motorState, uint8_t duty, uint8_t motorDirection) {
  SendData2Toy(ToyCommands::MotorRun(static_cast<BLECodes::MotorType>(motorType),
                                     static_cast<BLECodes::MotorState>(motorState), duty,
                                     static_cast<BLECodes::MotorDirection>(motorDirection)));
}

void BLEManager::PlaySequence(HLSequences hLSequence) { SendData2Toy(ToyCommands::PlaySequence(hLSequence)); }

void BLEManager::PlaySequence(uint8_t sequenceType, int16_t index) {
  SendData2Toy(ToyCommands::PlaySequence(sequenceType, index));
}

void BLEManager::PlayRandomSequence(HLSequences startIndexInclusive, HLSequences endIndexInclusive) {
  // The phone draws the number, with both ends included, and the toy is sent just the one chosen;
  // a range from 5 to 5 gives 5.
  int drawn = engine::Random::RangeIntInclusive(static_cast<int>(startIndexInclusive),
                                                static_cast<int>(endIndexInclusive));
  SendData2Toy(ToyCommands::PlayRandomSequence(static_cast<HLSequences>(drawn)));
}

void BLEManager::PlayRandomSequence(uint8_t sequenceType, int16_t startIndexInclusive, int16_t endIndexInclusive) {
  int drawn = engine::Random::RangeIntInclusive(startIndexInclusive, endIndexInclusive);
  // The draw lies between two int16_t bounds, so the cast back loses nothing.
  SendData2Toy(ToyCommands::PlayRandomSequence(sequenceType, static_cast<int16_t>(drawn)));
}

void BLEManager::StopSequence(uint8_t sequence) { SendData2Toy(ToyCommands::StopSequence(sequence)); }

void BLEManager::MotorGoToPosition(uint8_t motorType, uint8_t motorDirection, uint8_t duty, uint8_t position) {
  SendData2Toy(ToyCommands::MotorGoToPosition(static_cast<BLECodes::MotorType>(motorType),
                                              static_cast<BLECodes::MotorDirection>(motorDirection), duty, position));
}

void BLEManager::RequestCurrentMode() {
  Debug::Log("RequestCurrentMode");
  SendData2Toy(ToyCommands::RequestCurrentMode());
}

void BLEManager::SetNextMode(uint8_t nextMode) { SendData2Toy(ToyCommands::SetNextMode(nextMode)); }

void BLEManager::RequestBatteryLevel() {
  Debug::Log("RequestBatteryLevel");
  SendData2Toy(ToyCommands::RequestBatteryLevel());
}

void BLEManager::RequestFirmwareVersion() { SendData2Toy(ToyCommands::RequestFirmwareVersion()); }

void BLEManager::AppModeSignal(int16_t signal) { SendData2Toy(ToyCommands::AppModeSignal(signal)); }

void BLEManager::LeaveAppMode() { SendData2Toy(ToyCommands::LeaveAppMode()); }

void BLEManager::RequestBLEPairedConfirmation() { SendData2Toy(ToyCommands::RequestBLEPairedConfirmation()); }

void BLEManager::StartPrank(uint8_t prank) { SendData2Toy(ToyCommands::StartPrank(prank)); }

void BLEManager::StartPrank(const PrankData& prankData) {
  StartPrankInternal(static_cast<uint8_t>(prankData.blePrankMode), prankData.RepeatCount(), PrankData::PRANK_DURATION);
  // While this is false, Update sends no keep-alive, and a loss is treated as one that happened
  // while the toy was busy. The overload taking a plain number leaves the flag alone.
  disableBabbleBack = false;
  Debug::Log("StartPrank:" + ToString(prankData.blePrankMode));
}

void BLEManager::StartMode(BLEConstants::Modes mode, int duration) {
  SendData2Toy(ToyCommands::StartMode(mode, duration));
  // Default mode lets keep-alives flow again; every other mode holds them back until the flag is
  // set once more.
  disableBabbleBack = mode == BLEConstants::Modes::Default;
  Debug::Log(fmt::format("StartMode disableBabbleBack:{}", TrueFalse(disableBabbleBack)));
}

void BLEManager::StartPrankInternal(uint8_t code, int repeatCount, int minutes) {
  SendData2Toy(ToyCommands::StartPrankInternal(code, repeatCount, minutes));
}

// Sends two packets in a row: the repeat count, then the bucket for the chosen sequence with its
// light, noise and movement triggers. The prank data must have its `when` table set, since it is
// dereferenced here.
void BLEManager::StartCustomPrank(const PrankData& prankData) {
  disableBabbleBack = false;
  int repeatCount = prankData.RepeatCount();
  Debug::Log(fmt::format("StartCustomPrank: {}", repeatCount));
  SendData2Toy(ToyCommands::StartCustomPrankTimes(repeatCount));
  Debug::Log("StartCustomPrank 86:");
  const EnumeratedArrayBool& when = *prankData.when;
  SendData2Toy(ToyCommands::StartCustomPrankSlots(
      static_cast<uint8_t>(CustomPrankBuckets::BucketFor(prankData.prankCustomSequence)), when[PrankWhen::LightChange],
      when[PrankWhen::Noise], when[PrankWhen::Movement]));
  Debug::Log("StartCustomPrank Done:");
}

void BLEManager::EnterTakeoverMode(uint8_t takeoverMode) { SendData2Toy(ToyCommands::EnterTakeoverMode(takeoverMode)); }

void BLEManager::StartConversation(uint8_t conversation) { SendData2Toy(ToyCommands::StartConversation(conversation)); }

void BLEManager::SetAlarmTime(int time, int offsetTime) {
  SendData2Toy(ToyCommands::SetAlarmTime(time, offsetTime));
  Debug::Log(fmt::format("Set Alarm time: {}  offset:{}", time, offsetTime));
}

void BLEManager::SetAlarmTime(uint8_t alarmTime) { SendData2Toy(ToyCommands::SetAlarmTime(alarmTime)); }

void BLEManager::QueryAlarm() { SendData2Toy(ToyCommands::QueryAlarm()); }

void BLEManager::ResetHead() { SendData2Toy(ToyCommands::ResetHead()); }

// The session keeps the task so that EndSession can cancel it; otherwise its requests could run
// after the link they were meant for has gone.
void BLEManager::RequestDeviceData() { _link->deviceDataTask = StartTask(DeviceDataTask()); }

engine::Task BLEManager::DeviceDataTask() {
  // Taken before the wait, because after it `this` may no longer be valid and only the reference
  // can tell.
  engine::Ref<BLEManager> self(this);
  co_await engine::Seconds(DeviceDataDelay);
  // Another owner (the pairing flow) may run this task: the manager may be gone by now.
  if (!self) co_return;
  RequestCurrentMode();
  RequestBatteryLevel();
  QueryAlarm();
}


// Entry point for every notification. Raw listeners see the packet first, then the first byte
// selects the decoding. Empty data is dropped before anything reads that byte, and it does not
// count as a sign of life.
void BLEManager::DataReceived(std::span<const uint8_t> data) {
  Debug::Log("BLEManager/DataReceived\n");
  if (data.empty()) return;
  // Whatever the toy sends shows it is still there.
  ForgetUnanswered();
  dataFromToyToApp.Invoke(data);
  const uint8_t opcode = data[0];
  Debug::Log(fmt::format("Rx: [{}]", opcode));
  // A notification shorter than its opcode needs is dumped under its label, nothing more.
  const bool full = data.size() >= ToyCommands::MinimumNotificationLength(static_cast<In>(opcode));

  switch (static_cast<In>(opcode)) {
    case In::AUTHENTICATION_STATUS:
      LogDataReceived("Rx: AUTHENTICATION_STATUS", data);
      if (full) processAuthenticationStatus(data);
      break;
    case In::PLAYLIST_ENDED:
      if (full) OnPlaylistEnded.Invoke(static_cast<BLECodes::PNum>(readLEValue(data, 1, 2)));
      LogDataReceived("Rx: PLAYLIST ENDED ", data);
      break;
    case In::INDICATE_SEQUENCE_QUEUE_FREESPACE:
      if (full) {
        WaitForToyQueueSizeReport = false;
        ToyDataQueueRemainingSpace = data[1];
      }
      LogDataReceived("Rx: INDICATE SEQUENCE QUEUE FREESPACE ", data);
      break;
    case In::SEQUENCE_HAS_ENDED:
      if (full) {
        // Byte 1 is the sequence type and bytes 2 and 3 hold the sequence number.
        OnSequenceEnded.Invoke(static_cast<BLECodes::SequenceType>(data[1]),
                               static_cast<uint16_t>(readLEValue(data, 2, 2)));
      }
      LogDataReceived("Rx: SEQUENCE ENDED ", data);
      break;
    case In::INDICATE_CURRENT_MODE:
      LogDataReceived("Rx: INDICATE CURRENT MODE ", data);
      if (full) {
        const auto mode = static_cast<BLEConstants::Modes>(data[1]);
        Debug::Log("RequestCurrentMode return " + ToString(mode));
        // From here the keep-alive follows disableBabbleBack, which the listeners set by this
        // report; they may still read lostWhileToyBusy() while it is delivered.
        UpdateToyModeArgs args(mode);
        // The argument object lives on this stack frame, so listeners must take what they need
        // from it during the call and not keep the pointer.
        EventManager::instance().SendEvent(GameEventIDs::UpdateToyMode, &args);
        _keepAliveWaitsForMode = false;
      }
      break;
    case In::INDICATE_TOY_INPUT_RECORDED:
      LogDataReceived("Rx: INDICATE TOY INPUT RECORDED ", data);
      break;
    case In::INDICATE_BATTERY_LEVEL:
      if (full) {
        Debug::Log(fmt::format("Rx: INDICATE BATTERY LEVEL {}", data[1]));
        UpdateBatteryLevelArgs args(data[1]);
        EventManager::instance().SendEvent(GameEventIDs::UpdateBatteryLevel, &args);
      } else {
        LogDataReceived("Rx: INDICATE BATTERY LEVEL ", data);
      }
      break;
    case In::INDICATE_FIRMWARE_VERSION:
      LogDataReceived("Rx: INDICATE FIRMWARE VERSION ", data);
      break;
    case In::APP_MODE_SIGNAL:
      LogDataReceived("Rx: APP MODE SIGNAL ", data);
      break;
    case In::SEND_BLE_PAIRED_CONFIRMATION:
      LogDataReceived("Rx: SEND BLE PAIRED CONFIRMATION", data);
      break;
    case In::INDICATE_ALARM_STATUS:
      LogDataReceived("Rx: ALARM STATUS", data);
      if (full) ProcessAlarmStatus(data);
      break;
    default:
      // An unknown opcode is logged with its bytes and otherwise ignored, though it has already
      // cleared the unanswered count and reached the raw listeners.
      LogDataReceived(fmt::format("Rx: NO RESPONSE!! [{}]", opcode), data);
      break;
  }
}

void BLEManager::processAuthenticationStatus(std::span<const uint8_t> data) {
  if (data.size() < 2) return;
  const uint8_t status = data[1];
  LinkSession& link = *_link;
  // Each answer uses up one pending request. Acceptance may come later, when the user presses the
  // button: if a status 0 has used up the count, a following 1 is still taken because
  // acceptRequested is set, whereas another 0 is ignored.
  if (link.authRequestsPending > 0) {
    --link.authRequestsPending;
  } else if (!(status == 1 && link.acceptRequested)) {
    Debug::LogWarning(fmt::format("BLEManager: authentication status {} without a request, ignored", status));
    return;
  }
  Debug::Log(fmt::format("processAuthenticationStatus{}", status));
  // Only a subscribed link is accepted or not: an answer that comes after the link went down
  // changes nothing of the next one.
  if (link.connected()) link.phase = status == 1 ? LinkPhase::Authenticated : LinkPhase::AwaitingAuth;
  // Runs after the phase has changed, so listeners that ask the manager get the new state.
  OnAuthenticationStatusReceived.Invoke(status);
}

void BLEManager::ProcessAlarmStatus(std::span<const uint8_t> data) {
  // Ten bytes are needed: the opcode, the on flag, and two four-byte numbers at offsets 2 and 6.
  if (data.size() < 10) return;
  const bool on = data[1] != 0;
  // Read as signed, so a report of FFFFFFFF becomes -1 and fails the range test below. The second
  // number stays unsigned, where the same bytes are far above the upper limit and fail as well.
  const int32_t timeLeft = static_cast<int32_t>(readLEValue(data, 2, 4));
  const uint32_t second = readLEValue(data, 6, 4);
  // The toy's alarm is at most a day and the largest offset away: anything else is a bad report.
  constexpr int32_t longest = 24 * 60 + AlarmManager::MAX_ALARM_OFFSET;
  if (timeLeft < 0 || timeLeft > longest || second > static_cast<uint32_t>(longest)) {
    Debug::LogWarning(fmt::format("BLEManager: alarm report of {} and {} minutes is out of range (0 to {}), ignored",
                                  timeLeft, second, longest));
    return;
  }
  // Only the flag and the first number reach the alarm manager; the second is used for the range
  // test and the log.
  AlarmManager::instance().SetAlarm(on, timeLeft);
  Debug::Log(fmt::format("Alarm Status:{}  {} {}", TrueFalse(on), timeLeft, second));
}
