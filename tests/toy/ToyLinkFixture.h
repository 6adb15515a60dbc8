#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/comms/HexText.h"
#include "toy/VirtualToy.h"

// A virtual toy with a phone at the other end: every output and log line is recorded, and
// Link() brings it to a subscribed link as the app would.
class ToyLinkFixture : public ::testing::Test {
 public:
  static std::string Hex(std::span<const uint8_t> bytes) {
    std::string text = HexText::Dump("", bytes);
    if (!text.empty()) text.pop_back();
    return text;
  }

 protected:
  static constexpr uint8_t kPhone[6] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};

  ToyLinkFixture() { Hook(); }

  void Hook() {
    toy.SetOutputSink([this](const ToyOutput& o) { outputs.push_back(o); });
    toy.SetLogSink([this](std::string_view line) { log.emplace_back(line); });
  }

  // Scans, connects, waits for discovery and subscribes; clears what that produced.
  void Link() {
    toy.StartScan();
    toy.Advance(toy.now() + 0.4);
    toy.StopScan();
    toy.Connect();
    toy.Advance(toy.now() + 0.3 + 5 * toy.settings().frameStep);
    toy.Subscribe(true);
    outputs.clear();
    log.clear();
  }

  // Writes bytes and runs the clock on by `after` seconds.
  void Send(const std::vector<uint8_t>& bytes, double after = 0.05) {
    toy.Write(bytes);
    toy.Advance(toy.now() + after);
  }
  void Send(std::string_view hex, double after = 0.05) { Send(HexText::Parse(hex), after); }

  void Run(double seconds) { toy.Advance(toy.now() + seconds); }

  // The notifications sent so far, as hex text ("1A 00"), and then forgotten.
  std::vector<std::string> TakeNotifications() {
    std::vector<std::string> result;
    for (const auto& o : outputs) {
      if (o.kind == ToyOutput::Kind::Notification) result.push_back(Hex(o.data));
    }
    outputs.clear();
    return result;
  }

  bool Logged(std::string_view text) const {
    for (const auto& line : log) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::optional<ToyOutput> Last(ToyOutput::Kind kind) const {
    for (auto it = outputs.rbegin(); it != outputs.rend(); ++it) {
      if (it->kind == kind) return *it;
    }
    return std::nullopt;
  }

  static std::vector<uint8_t> Auth(uint8_t type) {
    std::vector<uint8_t> bytes = {0x04, type};
    bytes.insert(bytes.end(), std::begin(kPhone), std::end(kPhone));
    return bytes;
  }

  VirtualToy toy;
  std::vector<ToyOutput> outputs;
  std::vector<std::string> log;
};
