#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/devices/IBLECentral.h"

namespace engine {
class Engine;
}
namespace sdbus {
class IConnection;
class IProxy;
class Message;
class MethodCall;
class MethodReply;
class Error;
class PendingAsyncCall;
}  // namespace sdbus

// The phone's BLE radio on Linux: BlueZ (org.bluez) over D-Bus. Every D-Bus message is handled
// in Pump, which the host calls once per frame in the host-event phase; no thread is started.
// Every BlueZ call carries a timeout, and a call that does not answer is reported like a
// failed one. BlueZ leaving the bus (its name's owner changing) ends the link and the radio;
// a lost bus is reconnected to with a bounded backoff. While the app wants the radio up, it is
// brought up again by itself once BlueZ is back, and the app hears the success it asked for.
// Callbacks to the app are queued while the bus is read and delivered at the end of
// the same Pump, so none runs from inside the call that asked for it.
class BluezCentral : public engine::IBLECentral {
 public:
  struct Settings {
    // Adapter name ("hci0"); empty: the first powered adapter, else the first one.
    std::string adapter;
    // A bus address ("unix:path=..."); empty: the system bus (DBUS_SYSTEM_BUS_ADDRESS honoured).
    std::string busAddress;
    // Seconds every BlueZ call may take before it counts as not answered.
    double callTimeout = 5.0;
    // Seconds Device1.Connect may take.
    double connectTimeout = 10.0;
    // Seconds between two tries to reach a lost bus: the first, doubled up to the last. A try
    // costs a connect on the bus's socket and at most a 0.2 s handshake, so the last stays short:
    // the radio is back within half a second of the bus.
    double busRetryFirst = 0.1;
    double busRetryMax = 0.5;
  };

  explicit BluezCentral(Settings settings);
  ~BluezCentral() override;
  BluezCentral(const BluezCentral&) = delete;
  BluezCentral& operator=(const BluezCentral&) = delete;

  // Reads every message that has arrived, then delivers the callbacks due.
  void Pump();
  // Calls Pump from the engine's host-event phase, after any hook that was already there.
  void InstallPump(engine::Engine& engine);
  // The bus connection (made on first use; nullptr with the reason in error when it cannot be).
  sdbus::IConnection* connection(std::string* error = nullptr);
  // The file descriptor to wait on for the bus (-1 without a connection).
  int pollFd() const;
  // The poll(2) events to wait for on pollFd() (output too while messages wait to be sent).
  short pollEvents() const;
  // Seconds until Pump has work that nothing on pollFd() announces: callbacks waiting, a lost
  // bus's next try, the bus library's own deadline (a call's timeout); infinity when only the
  // bus can bring work. A host that sleeps at rest waits on pollFd() until then.
  double SecondsToNextDue() const;

  // The phone's Bluetooth switch: sets the chosen adapter's Powered property.
  void SetPowered(bool on);

  // Told of every new bus connection, and with nullptr before a lost one is let go (whatever
  // was added to it, a match, must go then).
  void SetConnectionWatcher(std::function<void(sdbus::IConnection*)> watcher) { watcher_ = std::move(watcher); }

  // Where the radio's own log channel (Log) and its notes go; dropped when unset.
  void SetLogSink(std::function<void(std::string_view)> sink) { log_ = std::move(sink); }

  bool initialized() const { return initialized_; }
  // True while the bus is lost and being reconnected to.
  bool busLost() const { return busLost_; }
  // engine::IBLECentral: what keeps the radio from working now (the lost bus, BlueZ away).
  Condition condition() const override;
  bool scanning() const { return scanning_; }
  // True from the link-up until the link ends.
  bool connected() const { return link_ && link_->up; }
  // True while notifications of the linked toy are asked for.
  bool subscribed() const { return link_ && link_->notify; }
  // The radio's signal match rules in place and calls whose answer is awaited: both are 0 after
  // DeInitialize (the bus-wide watch on BlueZ's name is not counted).
  int signalMatches() const { return static_cast<int>(matches_.size()); }
  int pendingCalls() const;
  // The adapter's object path ("/org/bluez/hci0"; empty before Initialize found one).
  const std::string& adapterPath() const { return adapterPath_; }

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

  // The text for a failed BlueZ call: what went wrong and how to fix it (service not running,
  // no permission, no answer).
  static std::string Explain(std::string_view call, const std::string& errorName, const std::string& errorMessage,
                             double timeout);
  // The error a failed BlueZ call stands for (a name BlueZ or D-Bus answered with).
  static Error Classify(const std::string& errorName);

 private:
  struct Device {
    std::string address;
    std::string name;
    std::string adapter;
    bool connected = false;
    bool servicesResolved = false;
  };
  struct Characteristic {
    std::string path;
    std::string uuid;
    std::string service;
    std::vector<std::string> flags;
  };
  struct Link {
    uint64_t id = 0;
    std::string address;
    std::string path;
    TextCallback onConnect;
    ServiceCallback onService;
    CharacteristicCallback onCharacteristic;
    TextCallback onDisconnect;
    DataCallback onData;
    bool up = false;
    bool walking = false;
    bool walked = false;
    bool notify = false;
    std::vector<Characteristic> characteristics;
  };
  // Who a call belongs to: its answer is dropped once that owner is gone.
  enum class Owner : uint8_t { Radio, Scan, Link };
  using ReplyFn = std::function<void(sdbus::MethodReply* reply, const sdbus::Error* error)>;

  void Post(std::function<void()> fn);
  void PostError(Error error, std::string text);
  void Note(std::string_view text);
  sdbus::IProxy& Proxy(const std::string& path);
  // Sends a call; onReply runs with the reply or the error (a timeout is NoReply) unless its
  // owner has ended meanwhile.
  void Call(Owner owner, const std::string& path, const char* interface, const char* method,
            const std::function<void(sdbus::MethodCall&)>& args, double timeout, ReplyFn onReply);
  // Sends a call whose answer nobody waits for (teardown).
  void Send(const std::string& path, const char* interface, const char* method,
            const std::function<void(sdbus::MethodCall&)>& args = {});
  void CancelCalls(Owner owner);
  void DropMatches();

  void OnManagedObjects(sdbus::MethodReply& reply, std::function<void()> onSuccess);
  void OnObjectManagerSignal(sdbus::Message& message);
  void OnPropertiesChanged(sdbus::Message& message);
  void Seen(const std::string& path);
  void StartLink(const std::string& path);
  void Walk();
  void OnWalk(sdbus::MethodReply& reply);
  void LoseLink(std::string_view why);
  void EndLinkQuietly();
  const Characteristic* Find(const std::string& address, const std::string& characteristic) const;
  void RadioOff(Error error, std::string text);
  void BusLost(const std::string& why);
  // Asks BlueZ for its objects and subscribes to its signals; resume_ once the radio is up.
  void StartInit();
  void ScheduleBusRetry();
  // Brings the radio up again when the app wants it and BlueZ may be there.
  void Resume();
  void WatchOwner();
  void OnOwnerChanged(sdbus::Message& message);
  void ServiceGone(const std::string& why);
  void RetryBus();
  // Says why a try to reach the lost bus failed, when the reason is new.
  void NoteRetry(const std::string& why);
  static double Clock();

  Settings settings_;
  std::function<void(std::string_view)> log_;
  std::function<void(sdbus::IConnection*)> watcher_;
  std::unique_ptr<sdbus::IConnection> connection_;
  std::string connectionError_;
  bool busLost_ = false;
  double busRetryAt_ = 0;
  double busRetryWait_ = 0;
  std::string lastRetryNote_;
  // Connections given up on: freed after the proxies and slots that point into them.
  std::vector<std::unique_ptr<sdbus::IConnection>> retiredConnections_;
  std::shared_ptr<void> ownerWatch_;
  bool serviceAway_ = false;
  // Initialize asked for and no DeInitialize since: the radio is brought back up with resume_.
  bool wantUp_ = false;
  std::function<void()> resume_;
  std::map<std::string, std::unique_ptr<sdbus::IProxy>> proxies_;
  // Proxies and slots let go while the bus is being read: freed at the start of the next Pump.
  std::vector<std::unique_ptr<sdbus::IProxy>> retiredProxies_;
  std::vector<std::shared_ptr<void>> retiredSlots_;
  std::vector<std::shared_ptr<void>> matches_;
  struct PendingCall;
  std::map<uint64_t, std::unique_ptr<PendingCall>> calls_;
  uint64_t nextCall_ = 1;

  bool initializing_ = false;
  bool initialized_ = false;
  ErrorCallback onError_;
  std::string adapterPath_;
  std::map<std::string, Device> devices_;

  bool scanning_ = false;
  DeviceCallback onDevice_;
  uint64_t scanId_ = 0;
  std::set<std::pair<std::string, std::string>> reported_;

  std::optional<Link> link_;
  uint64_t nextLink_ = 1;

  std::vector<std::function<void()>> pending_;
  std::vector<std::function<void()>> running_;
};
