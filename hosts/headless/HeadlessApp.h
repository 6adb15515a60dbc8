#pragma once
#include <memory>

#include "devices/system/LinuxDeviceInfo.h"
#include "devices/system/SqlitePreferenceStore.h"
#include "engine/core/Engine.h"
#include "engine/core/FixedStepClock.h"
#include "hosts/headless/HeadlessOptions.h"

// The whole app as the headless host runs it: an engine on a virtual clock of 1/fps steps, the
// preference store in the data folder, this machine's device information (under the host's
// overrides), the BLE backend chosen by --toy, and the game's top nodes. Making one plugs the
// backends into the engine's service points; destroying it unplugs them.
class HeadlessApp {
 public:
  explicit HeadlessApp(const HeadlessOptions& options);
  ~HeadlessApp();
  HeadlessApp(const HeadlessApp&) = delete;
  HeadlessApp& operator=(const HeadlessApp&) = delete;

  engine::Engine& engine() { return *engine_; }
  devices::SqlitePreferenceStore& prefs() { return prefs_; }
  // Virtual seconds since start.
  double now() const { return engine_->unscaledTime(); }

 private:
  devices::SqlitePreferenceStore prefs_;
  devices::LinuxDeviceInfo deviceInfo_;
  std::unique_ptr<engine::Engine> engine_;
};
