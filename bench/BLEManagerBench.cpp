// The toy link's steady-state costs: a connected frame with nothing to send (the keep-alive test
// only) must allocate nothing, and dispatching one notification of each opcode, logging
// included, should stay well under 5 µs.
#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"

#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/devices/Devices.h"
#include "engine/devices/IBLECentral.h"
#include "game/comms/BLEConstants.h"
#include "game/comms/BLEManager.h"
#include "game/data/alarm/AlarmManager.h"
#include "game/utils/EventManager.h"

namespace {

// Console lines go nowhere: the benchmark measures the link, not a terminal.
struct NullOutput : engine::ILogOutput {
  void Write(engine::LogType, std::string_view) override {}
};

// A radio that keeps the callbacks the link hands it and does nothing else.
struct Radio : engine::IBLECentral {
  std::function<void()> initSuccess;
  DeviceCallback onDevice;
  CharacteristicCallback onCharacteristic;
  long writes = 0;

  void Initialize(bool, bool, std::function<void()> ok, ErrorCallback) override { initSuccess = std::move(ok); }
  void DeInitialize(std::function<void()>) override {}
  void ScanForPeripheralsWithServices(const std::vector<std::string>&, DeviceCallback d, bool, bool, int) override {
    onDevice = std::move(d);
  }
  void StopScan() override {}
  void ConnectToPeripheral(const std::string&, TextCallback, ServiceCallback, CharacteristicCallback c,
                           TextCallback) override {
    onCharacteristic = std::move(c);
  }
  void SubscribeCharacteristicWithDeviceAddress(const std::string&, const std::string&, const std::string&,
                                                TextCallback, DataCallback) override {}
  void UnSubscribeCharacteristic(const std::string&, const std::string&, const std::string&, TextCallback) override {}
  void WriteCharacteristic(const std::string&, const std::string&, const std::string&, std::span<const uint8_t>, bool,
                           TextCallback) override {
    ++writes;
  }
  void DisconnectPeripheral(const std::string&, TextCallback) override {}
  void Log(const std::string&) override {}
};

// An engine with a BLEManager connected to the radio.
struct ConnectedLink {
  NullOutput output;
  Radio radio;
  engine::Engine engine;
  BLEManager* manager = nullptr;

  ConnectedLink() {
    engine::Debug::SetOutput(&output);
    engine::Devices::SetBLE(&radio);
    manager = BLEManager::instance();
    engine.RunFrame();
    radio.initSuccess();
    manager->StartScanningForToy(false);
    radio.onDevice("AA:BB:CC:DD:EE:FF", std::string(BLEConstants::DEVICE_NAME));
    radio.onCharacteristic("AA:BB:CC:DD:EE:FF", std::string(BLEConstants::SERVICE_UUID),
                           std::string(BLEConstants::WRITE_CHARACTERISTIC));
    radio.onCharacteristic("AA:BB:CC:DD:EE:FF", std::string(BLEConstants::SERVICE_UUID),
                           std::string(BLEConstants::SUBSCRIBE_CHARACTERISTIC));
    while (!manager->IsConnectedToToy()) engine.RunFrame();
    engine.RunFrames(3);  // first keep-alive out, Starts and update order settled
  }
  ~ConnectedLink() {
    engine::Devices::SetBLE(nullptr);
    engine::Debug::SetOutput(nullptr);
  }
};

// Frames of a connected link; frames that sent the keep-alive are counted apart.
void BM_ConnectedIdleFrame(benchmark::State& state) {
  ConnectedLink link;
  long idleAllocations = 0;
  long idleFrames = 0;
  long keepAliveFrames = 0;
  for (auto _ : state) {
    long writesBefore = link.radio.writes;
    long before = bench::AllocationCount();
    link.engine.RunFrame();
    long allocated = bench::AllocationCount() - before;
    if (link.radio.writes == writesBefore) {
      idleAllocations += allocated;
      ++idleFrames;
    } else {
      ++keepAliveFrames;
    }
  }
  state.counters["allocs_per_idle_frame"] =
      benchmark::Counter(idleFrames ? static_cast<double>(idleAllocations) / static_cast<double>(idleFrames) : 0);
  state.counters["keepalive_frames"] = benchmark::Counter(static_cast<double>(keepAliveFrames));
  if (idleAllocations != 0) state.SkipWithError("a connected idle frame allocated");
}
BENCHMARK(BM_ConnectedIdleFrame);

const std::vector<std::vector<uint8_t>>& Notifications() {
  static const std::vector<std::vector<uint8_t>> all = {
      {0x04, 0x01},
      {0x10, 0x02, 0x01},
      {0x13, 0x07},
      {0x17, 0x02, 0xE7, 0x01},
      {0x1A, 0x04},
      {0x21, 0x05},
      {0x22, 0x5A},
      {0x2B, 0x01, 0x02, 0x03},
      {0x50, 0x8D},
      {0x80},
      {0x85, 0x01, 0x2C, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
      {0x05, 0x01},
  };
  return all;
}

// One notification through the dispatcher: console lines, the rolling log (kept at its cap,
// so cuts happen), the link's events and the game events, each with one listener.
void BM_DataReceived(benchmark::State& state) {
  ConnectedLink link;
  auto& bytes = Notifications()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(fmt::format("opcode 0x{:02X}", bytes[0]));
  long sink = 0;
  auto toApp =
      link.manager->OnToy2AppData.Subscribe([&](const std::string& l) { sink += static_cast<long>(l.size()); });
  auto data = link.manager->dataFromToyToApp.Subscribe([&](std::span<const uint8_t> d) { sink += d[0]; });
  for (auto id : {GameEventIDs::UpdateToyMode, GameEventIDs::UpdateBatteryLevel, GameEventIDs::AlarmModeChanged}) {
    EventManager::instance().AddListener(id, GameEventCallback(&link, "bench", [&](const GameEventArgs*) { ++sink; }));
  }
  for (int i = 0; i < 200; ++i) link.manager->AddToLogString(std::string(60, 'x'));
  for (auto _ : state) {
    link.manager->DataReceived(bytes);
    benchmark::DoNotOptimize(sink);
  }
  EventManager::instance().RemoveAllListeners();
}
BENCHMARK(BM_DataReceived)->DenseRange(0, 11)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
