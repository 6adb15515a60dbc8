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

  virtual ~IBLECentral() = default;

  // Brings the radio up. onSuccess once it is usable; onError receives this and every later
  // error text ("Bluetooth LE Not Enabled", "Bluetooth LE Powered Off",
  // "Failed to write characteristic", "Failed to set characteristic notification", ...).
  virtual void Initialize(bool asCentral, bool asPeripheral, std::function<void()> onSuccess, TextCallback onError) = 0;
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
  // A line for the user on what keeps the radio from working now; empty when nothing does.
  virtual std::string_view trouble() const { return {}; }
  // What the scan under way (or the next one) needs before it can find a toy.
  virtual ScanNeed scanNeed() const { return ScanNeed::Nothing; }
  // The user tapped the control that asks to look for the toy: a scan waiting for a tap goes on.
  virtual void LookForToy() {}
};

}  // namespace engine
