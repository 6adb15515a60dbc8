/*
 * Turns the option's text into a kind, and a kind into a radio: Parse yields the kind and socket,
 * MakeRadio builds the simulated radio for two of the kinds, and MakeBluez builds the BlueZ one.
 * Both makers attach the caller's log sink before handing the radio over.
 */
#include "hosts/headless/ToyOption.h"

#include <fmt/format.h>

#include "devices/ble_bluez/BluezCentral.h"
#include "devices/ble_sim/SimulatedBLECentral.h"

std::optional<ToyOption> ToyOption::Parse(std::string_view value) {
  if (value == "sim") return ToyOption{Kind::Sim, {}};
  if (value == "none") return ToyOption{Kind::None, {}};
  if (value == "bluez") return ToyOption{Kind::Bluez, {}};
  // The size check refuses a bare "sim:" without a path: "sim:/tmp/t" has 10 characters and yields
  // "/tmp/t", while "sim:" has 4 and falls through to nullopt.
  if (value.starts_with("sim:") && value.size() > 4) return ToyOption{Kind::SimSocket, std::string(value.substr(4))};
  return std::nullopt;
}

std::unique_ptr<SimulatedBLECentral> ToyOption::MakeRadio(Kind kind, const std::string& socket, uint32_t seed,
                                                          int fps, const SideLog& sideLog, std::string& error) {
  if (kind != Kind::Sim && kind != Kind::SimSocket) return nullptr;
  VirtualToy::Settings settings;
  settings.seed = seed;
  settings.frameStep = 1.0 / fps;
  auto radio = SimulatedBLECentral::FromSpec(kind == Kind::Sim ? "sim" : "sim:" + socket, settings, error);
  if (!radio) return nullptr;
  radio->SetLogSink(sideLog);
  radio->SetToyLogSink([sideLog](std::string_view line) {
    if (sideLog) sideLog(fmt::format("Toy: {}", line));
  });
  return radio;
}

std::unique_ptr<BluezCentral> ToyOption::MakeBluez(const std::string& adapter, const SideLog& sideLog) {
  BluezCentral::Settings settings;
  settings.adapter = adapter;
  auto radio = std::make_unique<BluezCentral>(settings);
  radio->SetLogSink(sideLog);
  return radio;
}
