#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The BLE central radio as the app drives it. Every callback is delivered on the main thread,
// in the frame's host-event phase, never from another thread and never from inside the call
// that requested it. Null callbacks are allowed where a parameter says "optional".
class IBLECentral {
 public:
  using TextCallback = std::function<void(const std::string& text)>;
  using DeviceCallback = std::function<void(const std::string& address, const std::string& name)>;
  using ServiceCallback = std::function<void(const std::string& address, const std::string& service)>;
  using CharacteristicCallback =
      std::function<void(const std::string& address, const std::string& service, const std::string& characteristic)>;
  using DataCallback = std::function<void(const std::string& address, const std::string& characteristic,
                                          std::span<const uint8_t> data)>;

  // What a scan needs besides a toy in reach: nothing; the user's tap on the control that
  // asks for it (a browser opens its device chooser only in answer to one); or nothing helps
  // (the radio cannot reach a toy at all, as a browser without Web Bluetooth).
  enum class ScanNeed { Nothing, Tap, Unreachable };

  // What went wrong, for the app to decide on; the text reported beside it is for logs and
  // people only. AdapterOff: the radio is switched off; AdapterMissing: there is none (or no
  // way to reach one, as a browser without Web Bluetooth); ServiceUnavailable: the system's
  // Bluetooth service is away; BusLost: the bus to it is gone; Timeout: a call went
  // unanswered; NotConnected: no link to that peripheral; OperationFailed: a write or a
  // notification set-up failed; Refused: the system refused (no permission).
  enum class Error : uint8_t {
    None,
    AdapterOff,
    AdapterMissing,
    ServiceUnavailable,
    BusLost,
    Timeout,
    NotConnected,
    OperationFailed,
    Refused,
  };
  using ErrorCallback = std::function<void(Error error, const std::string& text)>;

  // What keeps the radio from working now, and what a scan needs besides a toy in reach.
  struct Condition {
    // None while nothing does.
    Error error = Error::None;
    // A line for the user on it ("Reconnecting to the bus..."); empty when nothing is to be said.
    std::string text;
    ScanNeed scan = ScanNeed::Nothing;
  };

  virtual ~IBLECentral() = default;

  // Brings the radio up. onSuccess once it is usable; onError receives this and every later
  // error, typed, with its text (AdapterMissing "Bluetooth LE Not Enabled", AdapterOff
  // "Bluetooth LE Powered Off", OperationFailed "Failed to write characteristic" or
  // "Failed to set characteristic notification", ...).
  virtual void Initialize(bool asCentral, bool asPeripheral, std::function<void()> onSuccess,
                          ErrorCallback onError) = 0;
  // Shuts the radio down; onDone (optional) when it has.
  virtual void DeInitialize(std::function<void()> onDone) = 0;
  // Scans for peripherals (an empty service list: all of them); one onDevice per peripheral seen.
  virtual void ScanForPeripheralsWithServices(const std::vector<std::string>& serviceUUIDs, DeviceCallback onDevice,
                                              bool rssiOnly, bool clearPeripheralList, int recordType) = 0;
  // Stops scanning.
  virtual void StopScan() = 0;
  // Connects and discovers: onCharacteristic once per characteristic found; onDisconnect when
  // the link drops. onConnect and onService are optional.
  virtual void ConnectToPeripheral(const std::string& address, TextCallback onConnect, ServiceCallback onService,
                                   CharacteristicCallback onCharacteristic, TextCallback onDisconnect) = 0;
  // Subscribes to notifications: one onData per notification. onState is optional.
  virtual void SubscribeCharacteristicWithDeviceAddress(const std::string& address, const std::string& service,
                                                        const std::string& characteristic, TextCallback onState,
                                                        DataCallback onData) = 0;
  // Ends a subscription; onDone is optional.
  virtual void UnSubscribeCharacteristic(const std::string& address, const std::string& service,
                                         const std::string& characteristic, TextCallback onDone) = 0;
  // Writes bytes to a characteristic; onWritten (optional) when the write went out.
  virtual void WriteCharacteristic(const std::string& address, const std::string& service,
                                   const std::string& characteristic, std::span<const uint8_t> data, bool withResponse,
                                   TextCallback onWritten) = 0;
  // Drops the link to a peripheral; onDone (optional) with its address.
  virtual void DisconnectPeripheral(const std::string& address, TextCallback onDone) = 0;
  // The radio's own log channel.
  virtual void Log(const std::string& text) = 0;
  // What keeps the radio from working now and what the scan under way (or the next one) needs
  // before it can find a toy.
  virtual Condition condition() const { return {}; }
  // The user tapped the control that asks to look for the toy: a scan waiting for a tap goes on.
  virtual void LookForToy() {}
};

// The error's name ("AdapterOff").
std::string_view ToString(IBLECentral::Error error);

}  // namespace engine
