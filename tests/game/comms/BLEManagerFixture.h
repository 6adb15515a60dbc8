#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/FixedStepClock.h"
#include "engine/devices/Devices.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SystemInfo.h"
#include "game/comms/BLEConstants.h"
#include "game/comms/BLEManager.h"
#include "game/data/alarm/AlarmManager.h"
#include "game/utils/EventManager.h"
#include "tests/game/comms/FakeBLECentral.h"

// An engine at 60 Hz with a BLEManager on it and the scripted radio plugged in. Console lines
// are captured (and kept off the terminal), and the game events the link sends are recorded.
class BLEManagerFixture : public ::testing::Test {
 protected:
  static constexpr const char* ToyAddress = "AA:BB:CC:DD:EE:FF";
  static constexpr const char* DeviceId = "0123abcd-4567-89ef-0123-456789abcdef";

  struct Quiet : engine::ILogOutput {
    void Write(engine::LogType, std::string_view) override {}
  };

  BLEManagerFixture() : engine_(std::make_unique<engine::FixedStepClock>(1.0 / 60.0)) {}

  void SetUp() override {
    engine::Debug::SetOutput(&quiet_);
    logSub_ = engine::Debug::OnLogMessage(
        [this](std::string_view m, std::string_view, engine::LogType) { console.emplace_back(m); });
    BLEManager::created = false;
    engine::PlayerPrefs::DeleteAll();
    engine::SystemInfo::Override(engine::DeviceInfoField::UniqueIdentifier, DeviceId);
    engine::Devices::SetBLE(&ble);
    EventManager::ResetInstanceForTests();
    AlarmManager::ResetInstanceForTests();
    auto record = [this](GameEventIDs id, auto describe) {
      EventManager::instance().AddListener(
          id, GameEventCallback(this, ToString(id),
                                [this, describe](const GameEventArgs* a) { events.push_back(describe(a)); }));
    };
    record(GameEventIDs::UpdateToyMode, [](const GameEventArgs* a) {
      return "UpdateToyMode " + ToString(static_cast<const UpdateToyModeArgs*>(a)->mode);
    });
    record(GameEventIDs::UpdateBatteryLevel, [](const GameEventArgs* a) {
      return fmt::format("UpdateBatteryLevel {}", static_cast<const UpdateBatteryLevelArgs*>(a)->level);
    });
    record(GameEventIDs::AlarmModeChanged, [](const GameEventArgs*) { return std::string("AlarmModeChanged"); });
    engine_.hooks().hostEvents = [this] { ble.RunHostEvents(); };
    manager = BLEManager::instance();
  }

  void TearDown() override {
    engine::Devices::SetBLE(nullptr);
    engine::SystemInfo::ClearOverrides();
    EventManager::ResetInstanceForTests();
    AlarmManager::ResetInstanceForTests();
    logSub_.Reset();
    engine::Debug::SetOutput(nullptr);
  }

  // Runs a frame whose host-event phase delivers fn (a radio callback).
  template <class F>
  void Deliver(F fn) {
    ble.Post(fn);
    engine_.RunFrame();
  }

  // First frame (Start, StartBLE) and a successful initialise.
  void BringUp() {
    engine_.RunFrame();
    Deliver([this] { ble.initSuccess(); });
  }

  // Scans, finds the toy and sees both characteristics; the subscription is still pending.
  void Discover() {
    manager->StartScanningForToy(false);
    Deliver([this] { ble.onDevice(ToyAddress, std::string(BLEConstants::DEVICE_NAME)); });
    Deliver([this] {
      ble.onCharacteristic(ToyAddress, std::string(BLEConstants::SERVICE_UUID),
                           std::string(BLEConstants::WRITE_CHARACTERISTIC));
      ble.onCharacteristic(ToyAddress, std::string(BLEConstants::SERVICE_UUID),
                           std::string(BLEConstants::SUBSCRIBE_CHARACTERISTIC));
    });
  }

  // Runs frames until the link counts as connected (at most a second).
  void RunUntilConnected() {
    for (int i = 0; i < 60 && !manager->IsConnectedToToy(); ++i) engine_.RunFrame();
    ASSERT_TRUE(manager->IsConnectedToToy());
  }

  // The whole chain up to Connected.
  void Connect() {
    BringUp();
    Discover();
    RunUntilConnected();
  }

  // Runs frames for the given seconds.
  void RunFor(double seconds) { engine_.RunFor(seconds); }

  // Console lines from index `from` on.
  std::vector<std::string> ConsoleSince(std::size_t from) const {
    return {console.begin() + static_cast<std::ptrdiff_t>(std::min(from, console.size())), console.end()};
  }
  bool Logged(std::string_view line) const {
    for (auto& l : console) {
      if (l == line) return true;
    }
    return false;
  }

  FakeBLECentral ble;
  Quiet quiet_;
  engine::Engine engine_;
  BLEManager* manager = nullptr;
  std::vector<std::string> console;
  std::vector<std::string> events;

 private:
  engine::Subscription logSub_;
};
