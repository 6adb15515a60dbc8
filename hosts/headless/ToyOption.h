#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class BluezCentral;
class SimulatedBLECentral;

// The `--toy` option shared by both hosts: which toy the app talks to, and the simulated radio
// that joins it to the app.
struct ToyOption {
  enum class Kind { Sim, SimSocket, None, Bluez };

  Kind kind = Kind::Sim;
  // The toy process's socket for `sim:PATH`.
  std::string socket;

  // Reads "sim", "sim:PATH", "none" or "bluez"; nothing for any other text.
  static std::optional<ToyOption> Parse(std::string_view value);

  // Receives the radio's log channel and the toy's own lines (prefixed "Toy: ").
  using SideLog = std::function<void(std::string_view line)>;
  // The simulated radio for Sim and SimSocket (nullptr for the other kinds, or with `error` set
  // when the radio cannot be made); not yet pumped or plugged in.
  static std::unique_ptr<SimulatedBLECentral> MakeRadio(Kind kind, const std::string& socket, uint32_t seed, int fps,
                                                        const SideLog& sideLog, std::string& error);
  // The BlueZ radio for Bluez (the system bus, or DBUS_SYSTEM_BUS_ADDRESS) on adapter (empty:
  // the first powered one), its notes to sideLog; not yet pumped or plugged in.
  static std::unique_ptr<BluezCentral> MakeBluez(const std::string& adapter, const SideLog& sideLog);
};
