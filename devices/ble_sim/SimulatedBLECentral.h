#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devices/ble_sim/IToyEndpoint.h"
#include "engine/devices/IBLECentral.h"

namespace engine {
class Engine;
}

// The phone's BLE radio joined to a virtual toy: in this process, or a doda-toy process over a
// Unix socket. Nothing is delivered from inside a call: every callback (results of the app's
// calls, scan results, discovery, notifications, link loss, radio errors) runs in Pump, which
// the host calls once per frame in the host-event phase.
class SimulatedBLECentral : public engine::IBLECentral {
 public:
  explicit SimulatedBLECentral(std::unique_ptr<IToyEndpoint> toy);
  ~SimulatedBLECentral() override;

  // A radio with a virtual toy in this process.
  static std::unique_ptr<SimulatedBLECentral> InProcess(VirtualToy::Settings settings = VirtualToy::Settings());
  // A radio with the doda-toy process listening at path.
  static std::unique_ptr<SimulatedBLECentral> OverSocket(std::string path);
  // "sim" (in process, with settings) or "sim:PATH"; nullptr with error for anything else.
  static std::unique_ptr<SimulatedBLECentral> FromSpec(std::string_view spec, const VirtualToy::Settings& settings,
                                                       std::string& error);

  // Delivers what is due: first the results of calls made since the last pump, in call order,
  // then the toy's outputs due by now (the host's clock), in time order.
  void Pump(double now);
  // Calls Pump from the engine's host-event phase with its unscaled time, after any hook that
  // was already there.
  void InstallPump(engine::Engine& engine);

  // The phone's Bluetooth switch. Off: Initialize fails with "Bluetooth LE Powered Off"; a live
  // radio drops its link (disconnect callback) and reports the same error.
  void SetBluetooth(bool on);
  bool bluetooth() const { return bluetoothOn_; }
  bool initialized() const { return initialized_; }
  bool scanning() const { return scanning_; }
  // True from the link-up callback until the link ends.
  bool connected() const { return link_ && link_->up; }

  IToyEndpoint& toy() { return *toy_; }
  // The in-process virtual toy (nullptr when the toy is another process).
  VirtualToy* virtualToy();
  // A toy control line ("sensor lift", "state"); see ToyControls.
  ToyControls::Result ToyControl(std::string_view line);
  std::optional<VirtualToy::State> toyState() const { return toy_->state(); }
  // Moves on whenever the toy's state or the phone's Bluetooth switch may have changed.
  uint64_t toyChanges() const { return toy_->changes() + switches_; }
  // Seconds from now until the next Pump has something to do (0: results are waiting).
  double SecondsToNextDue(double now) const;
  // The toy's descriptor to wait on beside SecondsToNextDue (-1: none; see IToyEndpoint::waitFd).
  int waitFd() const { return toy_->waitFd(); }

  // One link's traffic, from the app's connect to the link's end.
  struct LinkTraffic {
    int number = 0;
    // The link came up (a connect to a toy that is away never does).
    bool up = false;
    // Notification subscriptions the app made on it.
    int subscriptions = 0;
    // Writes (and their bytes) the app handed the radio on it.
    uint64_t writes = 0;
    uint64_t bytes = 0;
    // What the toy took in meanwhile (nullopt: a toy in another process).
    std::optional<VirtualToy::Received> delivered;
    // Why it ended ("lost: dropped", "closed by the app"); empty while it lasts.
    std::string end;
  };
  // Every link so far (the last kTrafficLinks), oldest first, the live one (if any) last: for soaks and scripts that
  // check one subscription per link and what reached the toy.
  std::vector<LinkTraffic> traffic() const;
  static constexpr std::size_t kTrafficLinks = 4096;

  // Where the radio's own log channel (Log) and its notes go; dropped when unset.
  void SetLogSink(std::function<void(std::string_view)> sink) { log_ = std::move(sink); }
  // Where the toy's log lines go (the host adds its "Toy: " prefix).
  void SetToyLogSink(std::function<void(std::string_view)> sink) { toy_->SetLogSink(std::move(sink)); }

  // engine::IBLECentral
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

 private:
  struct Link {
    std::string address;
    TextCallback onConnect;
    ServiceCallback onService;
    CharacteristicCallback onCharacteristic;
    TextCallback onDisconnect;
    DataCallback onData;
    std::string lastService;
    bool up = false;
    bool subscribed = false;
    LinkTraffic traffic;
    std::optional<VirtualToy::Received> toyAtStart;
  };

  void Post(std::function<void()> fn);
  void PostError(Error error, std::string text);
  void Note(std::string_view text);
  void Deliver(const ToyOutput& output);
  bool IsToy(const std::string& address) const;
  bool LinkTo(const std::string& address) const;
  void EndLinkQuietly(std::string why = "closed by the app");
  // Files the live link's traffic in the history, ended for `why`.
  void FileTraffic(std::string why);
  LinkTraffic Measured(const Link& link) const;

  std::unique_ptr<IToyEndpoint> toy_;
  std::function<void(std::string_view)> log_;
  bool bluetoothOn_ = true;
  uint64_t switches_ = 0;
  bool initialized_ = false;
  ErrorCallback onError_;
  bool scanning_ = false;
  DeviceCallback onDevice_;
  std::optional<Link> link_;
  int links_ = 0;
  std::vector<LinkTraffic> history_;
  std::vector<std::function<void()>> pending_;
  std::vector<std::function<void()>> running_;
  std::vector<ToyOutput> outputs_;
};
