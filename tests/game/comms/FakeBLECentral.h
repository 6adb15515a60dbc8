#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Time.h"
#include "engine/devices/IBLECentral.h"
#include "game/comms/HexText.h"

// A scripted BLE radio for link tests. It records every call as a line of text and keeps the
// latest callbacks; the test queues what the radio does (Post) and the frame's host-event phase
// delivers it (RunHostEvents, hooked into the engine). Shutting down and dropping a peripheral
// complete by themselves on the next host-event phase, as a working radio would.
class FakeBLECentral : public engine::IBLECentral {
 public:
  struct Write {
    std::vector<uint8_t> bytes;
    double time;
  };

  std::vector<std::string> calls;
  std::vector<std::string> pluginLog;
  std::vector<Write> writes;

  // Reports an error the way a real radio does: typed, with its text. Given a text alone, the
  // radio's own texts for a radio switched off or missing carry their type, any other text is
  // a failed operation.
  struct ErrorReport {
    ErrorCallback callback;
    explicit operator bool() const { return static_cast<bool>(callback); }
    void operator()(Error error, const std::string& text) const { callback(error, text); }
    void operator()(const std::string& text) const {
      const Error error = text == "Bluetooth LE Powered Off"   ? Error::AdapterOff
                          : text == "Bluetooth LE Not Enabled" ? Error::AdapterMissing
                                                               : Error::OperationFailed;
      callback(error, text);
    }
  };

  std::function<void()> initSuccess;
  ErrorReport initError;
  DeviceCallback onDevice;
  TextCallback onConnect;
  CharacteristicCallback onCharacteristic;
  TextCallback onDisconnect;
  DataCallback onData;
  // When set, the toy's answer to each write (nothing when empty), notified a frame later.
  std::function<std::vector<uint8_t>(std::span<const uint8_t>)> answer;

  // Queues a radio event for the next host-event phase.
  void Post(std::function<void()> fn) { pending_.push_back(std::move(fn)); }
  // Delivers the queued events (the engine's host-event hook).
  void RunHostEvents() {
    auto run = std::move(pending_);
    pending_.clear();
    for (auto& fn : run) fn();
  }
  // Calls whose text starts with prefix.
  int Count(std::string_view prefix) const {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                           [&](const std::string& c) { return c.starts_with(prefix); }));
  }
  // The writes carrying exactly these bytes.
  std::vector<double> WriteTimes(std::vector<uint8_t> bytes) const {
    std::vector<double> out;
    for (auto& w : writes) {
      if (w.bytes == bytes) out.push_back(w.time);
    }
    return out;
  }

  void Initialize(bool asCentral, bool asPeripheral, std::function<void()> onSuccess, ErrorCallback onError) override {
    calls.push_back("Initialize central=" + std::to_string(asCentral) + " peripheral=" + std::to_string(asPeripheral));
    initSuccess = std::move(onSuccess);
    initError = ErrorReport{std::move(onError)};
  }
  void DeInitialize(std::function<void()> onDone) override {
    calls.push_back("DeInitialize");
    if (onDone) Post(std::move(onDone));
  }
  void ScanForPeripheralsWithServices(const std::vector<std::string>& serviceUUIDs, DeviceCallback device,
                                      bool rssiOnly, bool clearPeripheralList, int recordType) override {
    calls.push_back("Scan services=" + std::to_string(serviceUUIDs.size()) + " rssiOnly=" + std::to_string(rssiOnly) +
                    " clear=" + std::to_string(clearPeripheralList) + " record=" + std::to_string(recordType));
    onDevice = std::move(device);
  }
  void StopScan() override { calls.push_back("StopScan"); }
  void ConnectToPeripheral(const std::string& address, TextCallback connect, ServiceCallback,
                           CharacteristicCallback characteristic, TextCallback disconnect) override {
    calls.push_back("Connect " + address);
    onConnect = std::move(connect);
    onCharacteristic = std::move(characteristic);
    onDisconnect = std::move(disconnect);
  }
  void SubscribeCharacteristicWithDeviceAddress(const std::string& address, const std::string& service,
                                                const std::string& characteristic, TextCallback,
                                                DataCallback data) override {
    calls.push_back("Subscribe " + address + " " + service + " " + characteristic);
    onData = std::move(data);
  }
  void UnSubscribeCharacteristic(const std::string& address, const std::string& service,
                                 const std::string& characteristic, TextCallback) override {
    calls.push_back("Unsubscribe " + address + " " + service + " " + characteristic);
  }
  void WriteCharacteristic(const std::string& address, const std::string& service, const std::string& characteristic,
                           std::span<const uint8_t> data, bool withResponse, TextCallback onWritten) override {
    calls.push_back(HexText::Dump("Write " + address + " " + service + " " + characteristic +
                                      (withResponse ? " response " : " noresponse "),
                                  data));
    writes.push_back({{data.begin(), data.end()}, engine::Time::time()});
    if (onWritten) Post([cb = std::move(onWritten)] { cb("ok"); });
    if (answer) {
      std::vector<uint8_t> reply = answer(data);
      if (!reply.empty()) {
        Post([this, address, reply] {
          if (onData) onData(address, {}, reply);
        });
      }
    }
  }
  void DisconnectPeripheral(const std::string& address, TextCallback onDone) override {
    calls.push_back("Disconnect " + address);
    if (onDone) Post([cb = std::move(onDone), address] { cb(address); });
  }
  void Log(const std::string& text) override { pluginLog.push_back(text); }
  Condition condition() const override { return radio; }
  void LookForToy() override { calls.push_back("LookForToy"); }

  // What condition() answers.
  Condition radio;

 private:
  std::vector<std::function<void()>> pending_;
};
