#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "toy/ToyControls.h"
#include "toy/ToyOutput.h"
#include "toy/VirtualToy.h"

namespace sdbus {
class IConnection;
class IObject;
}  // namespace sdbus

// The virtual toy behind a stand-in for BlueZ's D-Bus API on a bus of the caller's (a private
// dbus-daemon, never the machine's system bus): it owns the name org.bluez and serves an
// adapter (Adapter1), the toy as a device that is heard while it advertises and connects
// (Device1), and once connected its GATT services and characteristics (GattService1,
// GattCharacteristic1) with notifications as PropertiesChanged on Value, all under an object
// manager at "/". Beside them, /org/doda/toy answers the toy's controls (Control) and sends
// the toy's log lines (signal Log), also under the name org.doda.VirtualToy, which stays while
// the stand-in's own bluetoothd is stopped ("bluez service stop": org.bluez released and every
// object of it gone, as when the service dies). The owner feeds it the toy's outputs and log lines and
// reads the bus on its own loop; nothing here blocks.
class BluezToyServer {
 public:
  struct Options {
    // The adapter's name; it also appears in every object path.
    std::string adapter = "hci0";
    // Start without an adapter / with the adapter switched off.
    bool noAdapter = false;
    bool poweredOff = false;
  };

  // Takes the name org.bluez on connection (throws sdbus::Error when it cannot).
  BluezToyServer(VirtualToy& toy, sdbus::IConnection& connection, Options options);
  ~BluezToyServer();
  BluezToyServer(const BluezToyServer&) = delete;
  BluezToyServer& operator=(const BluezToyServer&) = delete;

  // What the toy put on the air (its output sink).
  void OnToyOutput(const ToyOutput& output);
  // A toy log line, sent as the Log signal.
  void OnToyLog(std::string_view line);
  // A control line: "bluez ..." (see Help) acts on the stand-in, anything else on the toy.
  ToyControls::Result Control(std::string_view line);
  static std::string_view Help();

  // Notification sessions open on the notify characteristic (StartNotify minus StopNotify and
  // link ends): a client that subscribed twice shows 2.
  int notifySessions() const { return notifySessions_; }
  bool connected() const { return connected_; }
  bool discovering() const { return discovering_; }
  bool powered() const { return powered_; }
  // False while "bluez service stop" keeps org.bluez released.
  bool serving() const { return serving_; }
  // Calls held unanswered by "bluez hang".
  int heldCalls() const { return static_cast<int>(held_.size()); }
  // "adapter=hci0 powered=on discovering=off device=cached connected=off resolved=off notify=0 held=0".
  std::string Describe() const;

 private:
  struct Characteristic;
  struct Service;

  std::string AdapterPath() const;
  std::string DevicePath() const;
  void AddAdapter();
  void RemoveAdapter();
  void SetPowered(bool on);
  void AddDevice();
  void RemoveDevice();
  void Heard();
  void AddCharacteristic(const std::string& service, const std::string& uuid);
  void EndLink(const std::string& why);
  void RemoveGatt();
  bool Hanging(std::string_view method) const;
  void StopService();
  void StartService();

  VirtualToy& toy_;
  sdbus::IConnection& connection_;
  Options options_;
  std::unique_ptr<sdbus::IObject> root_;
  std::unique_ptr<sdbus::IObject> control_;
  std::unique_ptr<sdbus::IObject> adapter_;
  std::unique_ptr<sdbus::IObject> device_;
  std::vector<std::unique_ptr<Service>> services_;
  std::vector<std::unique_ptr<Characteristic>> characteristics_;
  bool powered_ = true;
  bool serving_ = true;
  bool adapterWanted_ = true;
  // "bluez gatt foreign": the toy's characteristics under another service, as a device that
  // is named like the toy but is not one.
  bool foreignService_ = false;
  bool discovering_ = false;
  bool connected_ = false;
  bool resolved_ = false;
  int16_t rssi_ = -52;
  int notifySessions_ = 0;
  int nextHandle_ = 1;
  std::set<std::string> hang_;
  // Held calls (never answered) and the Connect waiting for the toy's link.
  struct Held;
  std::vector<std::shared_ptr<Held>> held_;
  std::shared_ptr<Held> connecting_;
};
