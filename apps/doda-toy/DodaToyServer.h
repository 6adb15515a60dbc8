#pragma once
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "devices/ble_sim/ToyMemory.h"
#include "devices/ble_sim/UnixSocket.h"
#include "toy/ToyWire.h"
#include "toy/VirtualToy.h"

namespace sdbus {
class IConnection;
}
class BluezToyServer;

// doda-toy: the virtual toy as a process of its own. Listens on a Unix socket for one phone (a
// simulated radio of the same user; a second one is refused while the first is linked), or with
// --bluez serves the toy as a stand-in org.bluez on a private D-Bus daemon's bus; runs the toy
// on the real clock in a poll loop, takes the toy's controls on standard input and prints the
// toy's log lines. A phone that stops reading is dropped once its output backs up.
class DodaToyServer {
 public:
  struct Options {
    std::string socketPath;
    uint32_t seed = 1;
    // What the toy remembers between runs (accepted phones, alarm); empty: nothing kept.
    std::string stateFile;
    // --bluez: the bus address (--bus, else $DBUS_SYSTEM_BUS_ADDRESS).
    bool bluez = false;
    std::string bus;
    bool noAdapter = false;
    bool poweredOff = false;
  };

  // Reads the command line (after the program name); nullopt with the reason in error.
  static std::optional<Options> ParseArgs(std::span<const std::string_view> args, std::string& error);
  static std::string_view Usage();

  DodaToyServer(Options options, std::ostream& out, bool interactive);
  ~DodaToyServer();
  DodaToyServer(const DodaToyServer&) = delete;
  DodaToyServer& operator=(const DodaToyServer&) = delete;

  // Runs until `quit` or *stop becomes non-zero (a signal); returns the exit status.
  int Run(const volatile int* stop);

  // Takes bytes from the phone as the socket delivers them: each whole message is handled in
  // turn; a malformed stream drops the phone. The poll loop feeds it; so do the fuzz tests.
  void Feed(std::span<const uint8_t> bytes);
  // The toy it serves (the fuzz tests advance its clock).
  VirtualToy& toy() { return toy_; }

 private:
  void Print(std::string_view line);
  void Prompt();
  void Command(std::string_view line);
  void OnMessage(const ToyWire::Message& message);
  void Send(const ToyWire::Message& message);
  void DropPhone(std::string_view why);
  void TakePhone(UnixSocket incoming);
  double Now() const;
  int RunBluez(const volatile int* stop);
  bool ServeBluez(std::string& error);
  void ReadStdin();
  void TakeMessages();

  Options options_;
  std::ostream& out_;
  bool interactive_;
  VirtualToy toy_;
  std::optional<ToyMemory> memory_;
  UnixSocket listener_;
  UnixSocket phone_;
  std::vector<uint8_t> in_;
  std::string stdinBuffer_;
  bool stdinOpen_ = true;
  bool quit_ = false;
  std::optional<VirtualToy::State> sentState_;
  int64_t startNs_ = 0;
  std::unique_ptr<sdbus::IConnection> bus_;
  std::unique_ptr<BluezToyServer> bluez_;
};
