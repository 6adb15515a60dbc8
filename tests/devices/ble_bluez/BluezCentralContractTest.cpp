/*
 * Runs the shared BLE central contract against the BlueZ central. The environment puts a toy
 * server and the radio on one private bus, and Turn moves both ends by hand from a single thread,
 * so the contract's waits drive the server, the toy and the radio together.
 */
#include <sdbus-c++/sdbus-c++.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "devices/ble_bluez/BluezCentral.h"
#include "devices/ble_bluez_toy/BluezToyServer.h"
#include "tests/devices/BLECentralContract.h"
#include "tests/devices/ble_bluez/PrivateBus.h"
#include "toy/VirtualToy.h"

// The BlueZ central against the stand-in BlueZ with the virtual toy, on a private bus, both
// read from this thread on the real clock.
struct BluezCentralEnv {
  BluezCentralEnv() {
    // Without a bus the radio stays null; the contract's SetUp then skips on Ready(), before
    // central() would dereference it.
    if (!bus.ok()) return;
    serverBus = sdbus::createSessionBusConnectionWithAddress(bus.address());
    server = std::make_unique<BluezToyServer>(toy, *serverBus, BluezToyServer::Options{});
    toy.SetOutputSink([this](const ToyOutput& o) {
      if (server) server->OnToyOutput(o);
    });
    BluezCentral::Settings settings;
    settings.busAddress = bus.address();
    radio = std::make_unique<BluezCentral>(settings);
  }
  ~BluezCentralEnv() {
    // The radio first: it still has calls on the bus.
    radio.reset();
    toy.SetOutputSink(nullptr);
    server.reset();
  }

  bool Ready() const { return bus.ok(); }
  std::string WhyNot() const { return "dbus-daemon is not available"; }
  engine::IBLECentral& central() { return *radio; }
  void Turn() {
    // Server requests are drained first, then the toy's time moves, then the radio pumps, so what
    // the server sends in this turn can reach the radio in the same one.
    while (serverBus->processPendingRequest()) {
    }
    toy.Advance(Clock());
    radio->Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  double Clock() const { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); }
  void ToyControl(std::string_view line) { ASSERT_TRUE(server->Control(line).ok) << line; }
  void AdapterOff() { ASSERT_TRUE(server->Control("bluez adapter off").ok); }

  PrivateBus bus;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  std::unique_ptr<sdbus::IConnection> serverBus;
  VirtualToy toy;
  std::unique_ptr<BluezToyServer> server;
  std::unique_ptr<BluezCentral> radio;
};

using BluezCentralKinds = ::testing::Types<BluezCentralEnv>;
INSTANTIATE_TYPED_TEST_SUITE_P(Bluez, BLECentralContract, BluezCentralKinds);
