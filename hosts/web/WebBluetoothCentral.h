#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/devices/IBLECentral.h"

// The BLE radio of a browser: Web Bluetooth. A scan asks the browser for the toy (by its name
// or its service) with the browser's device chooser; browsers show it only in answer to a
// tap, so a scan waits (ScanNeed::Tap) until the user taps the control that asks to look for
// the toy (LookForToy; on the pairing screen, its searching card); a page without Web
// Bluetooth cannot reach a toy at all (ScanNeed::Unreachable). A device chosen since the page
// opened is found again without the chooser, and so is one of an earlier visit where the
// browser has navigator.bluetooth.getDevices, but only once it answers: the scan connects to
// it first, and a toy switched off or out of reach is not found. Connecting opens its
// GATT server and discovers its services and characteristics; notifications come from
// startNotifications; writes go one at a time, without response where the characteristic
// allows it and the caller asks for it; a lost link is the device's gattserverdisconnected.
// Addresses are the browser's device ids. The page's promises answer through Event(), and
// every callback is posted to the engine's main thread queue.
class WebBluetoothCentral : public engine::IBLECentral {
 public:
  // The kinds of answer the page sends to Event().
  enum class EventKind {
    Initialized = 0,  // text: "" or an error
    Device = 1,       // address, text: name
    Connected = 2,    // address
    Service = 3,      // address, text: service
    Characteristic = 4,  // address, text: service, extra: characteristic
    Subscribed = 5,   // address, extra: characteristic; text: "" or an error
    Data = 6,         // address, extra: characteristic; data
    Written = 7,      // address, extra: characteristic; text: "" or an error
    Disconnected = 8, // address, text: reason
    Error = 9,        // text
  };

  WebBluetoothCentral();
  ~WebBluetoothCentral() override;

  // The one radio of the page (nullptr when none was made).
  static WebBluetoothCentral* instance();

  void Initialize(bool asCentral, bool asPeripheral, std::function<void()> onSuccess, ErrorCallback onError) override;
  void DeInitialize(std::function<void()> onDone) override;
  void ScanForPeripheralsWithServices(const std::vector<std::string>& serviceUUIDs, DeviceCallback onDevice,
                                      bool rssiOnly, bool clearPeripheralList, int recordType) override;
  void StopScan() override;
  void ConnectToPeripheral(const std::string& address, TextCallback onConnect, ServiceCallback onService,
                           CharacteristicCallback onCharacteristic, TextCallback onDisconnect) override;
  void SubscribeCharacteristicWithDeviceAddress(const std::string& address, const std::string& service,
                                                const std::string& characteristic, TextCallback onState,
                                                DataCallback onData) override;
  void UnSubscribeCharacteristic(const std::string& address, const std::string& service,
                                 const std::string& characteristic, TextCallback onDone) override;
  void WriteCharacteristic(const std::string& address, const std::string& service, const std::string& characteristic,
                           std::span<const uint8_t> data, bool withResponse, TextCallback onWritten) override;
  void DisconnectPeripheral(const std::string& address, TextCallback onDone) override;
  void Log(const std::string& text) override;
  Condition condition() const override;
  void LookForToy() override;

  // An answer from the page (see EventKind).
  void Event(EventKind kind, const std::string& address, const std::string& text, const std::string& extra,
             std::vector<uint8_t> data);

 private:
  struct Link {
    TextCallback onConnect;
    ServiceCallback onService;
    CharacteristicCallback onCharacteristic;
    TextCallback onDisconnect;
    std::map<std::string, DataCallback> onData;
    std::map<std::string, TextCallback> onSubscribed;
    std::vector<TextCallback> onWritten;
  };
  void Post(std::function<void()> fn);
  void PostError(Error error, std::string text);

  bool initialized_ = false;
  std::function<void()> onInitialized_;
  ErrorCallback onError_;
  DeviceCallback onDevice_;
  std::map<std::string, Link> links_;
};
