/*
 * Runs the shared central contract tests on the simulated radio by giving them its environment
 * type, whose virtual time stands still between turns, so results do not depend on the machine's
 * speed.
 */
#include <memory>
#include <string>
#include <string_view>

#include "devices/ble_sim/SimulatedBLECentral.h"
#include "tests/devices/BLECentralContract.h"

// The simulated central with an in-process toy, on a virtual clock at 60 frames a second.
struct SimulatedCentralEnv {
  std::unique_ptr<SimulatedBLECentral> sim = SimulatedBLECentral::InProcess();
  double now = 0;

  bool Ready() const { return true; }
  std::string WhyNot() const { return {}; }
  engine::IBLECentral& central() { return *sim; }
  void Turn() {
    // Time advances before the pump, so the first turn pumps at 1/60 s and not at 0.
    now += 1.0 / 60.0;
    sim->Pump(now);
  }
  double Clock() const { return now; }
  void ToyControl(std::string_view line) { ASSERT_TRUE(sim->ToyControl(line).ok) << line; }
  void AdapterOff() { sim->SetBluetooth(false); }
};

using SimulatedCentralKinds = ::testing::Types<SimulatedCentralEnv>;
INSTANTIATE_TYPED_TEST_SUITE_P(Simulated, BLECentralContract, SimulatedCentralKinds);
