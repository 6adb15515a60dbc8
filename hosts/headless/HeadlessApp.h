#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "devices/system/LinuxDeviceInfo.h"
#include "devices/system/SqlitePreferenceStore.h"
#include "engine/core/Engine.h"
#include "engine/core/FixedStepClock.h"
#include "engine/devices/FolderGallery.h"
#include "engine/devices/HeadlessCamera.h"
#include "engine/devices/HeadlessFileChooser.h"
#include "engine/platform/HeadlessLocationService.h"
#include "engine/platform/HeadlessPermissions.h"
#include "engine/platform/HeadlessWallClock.h"
#include "hosts/headless/HeadlessOptions.h"
#include "korvane/analytics/HeadlessAnalytics.h"

namespace devices {
class PluginVideoRecorderFactory;
}
class AppComposition;
namespace devices {
class PluginMailSender;
}
class BLEManager;
class BluezCentral;
class BluezToyControls;
class HeadlessInput;
class SimulatedBLECentral;
class ToyMemory;

// The whole app as the headless host runs it: an engine on a virtual clock of 1/fps steps, the
// preference store in the data folder, this machine's device information (under the host's
// overrides), the BLE backend chosen by --toy (the simulated radio with the virtual toy in this
// process or in a doda-toy process; BlueZ; none), and the game's top nodes (AppComposition). With the
// toy in another process or behind BlueZ, which keep real time, each frame waits for its real
// time. Making
// one plugs the backends into the engine's service points (with the headless permissions,
// location service and wall clock the Environment commands set, and the analytics back end that
// logs every event); destroying it unplugs them.
// The input of the Input commands goes through `input()` into the composition's event system.
class HeadlessApp {
 public:
  // Lines that are not the app's console log but are printed with it: the radio's own log
  // channel (as it stands) and the toy's log lines ("Toy: ..."). The console must count them
  // for `until`.
  using SideLog = std::function<void(std::string_view line)>;

  // error is set (and the app is unusable) when the BLE backend cannot be made.
  HeadlessApp(const HeadlessOptions& options, SideLog sideLog, std::string& error);
  ~HeadlessApp();
  HeadlessApp(const HeadlessApp&) = delete;
  HeadlessApp& operator=(const HeadlessApp&) = delete;

  // The engine running the app.
  engine::Engine& engine() { return *engine_; }
  // The preference store in the data folder.
  devices::SqlitePreferenceStore& prefs() { return prefs_; }
  // Virtual seconds since start.
  double now() const { return engine_->unscaledTime(); }

  // The toy link (nullptr once it is gone).
  BLEManager* bleManager();
  // The app's composition (tween manager, event system, scenes).
  AppComposition& composition() { return *composition_; }
  // Where the Input commands queue their steps.
  HeadlessInput& input() { return *input_; }
  // The phone's permissions, location service and wall clock, as the Environment commands set them.
  engine::HeadlessPermissions& permissions() { return permissions_; }
  engine::HeadlessLocationService& location() { return location_; }
  engine::HeadlessWallClock& wallClock() { return wallClock_; }
  // The analytics back end: it keeps and logs every event the app sends.
  Korvane::Core::Analytics::HeadlessAnalytics& analytics() { return analytics_; }
  // The phone's camera (the test picture), its file chooser and its gallery: the album folders
  // live in DATA/Videos, recordings in DATA/recordings (MP4 through the FFmpeg plugin, loaded
  // by the first recording).
  engine::HeadlessCamera& camera() { return camera_; }
  engine::HeadlessFileChooser& fileChooser() { return fileChooser_; }
  engine::FolderGallery& gallery() { return gallery_; }
  // The assets folder the app runs with (empty when none was found).
  const std::filesystem::path& assets() const { return assets_; }

  // The simulated radio (nullptr under --toy none and --toy bluez).
  SimulatedBLECentral* radio() { return radio_.get(); }
  // The BlueZ radio and the virtual toy's controls over its bus (nullptr unless --toy bluez).
  BluezCentral* bluez() { return bluez_.get(); }
  BluezToyControls* bluezToy() { return bluezToy_.get(); }
  // The authentication id the app sends for this phone (twelve hex digits when the device id
  // is hexadecimal): the link's once it exists, else what the device information gives.
  std::string authenticationId();

 private:
  devices::SqlitePreferenceStore prefs_;
  devices::LinuxDeviceInfo deviceInfo_;
  Korvane::Core::Analytics::HeadlessAnalytics analytics_;
  // What the in-process toy remembers between runs; declared before the radio, which calls it
  // on every change until it goes.
  std::unique_ptr<ToyMemory> toyMemory_;
  std::unique_ptr<SimulatedBLECentral> radio_;
  std::unique_ptr<BluezCentral> bluez_;
  std::unique_ptr<BluezToyControls> bluezToy_;
  std::filesystem::path assets_;
  std::unique_ptr<engine::Engine> engine_;
  // After the engine: the wall clock reads its time from the start.
  engine::HeadlessPermissions permissions_;
  engine::HeadlessLocationService location_;
  engine::HeadlessWallClock wallClock_;
  engine::HeadlessCamera camera_;
  engine::HeadlessFileChooser fileChooser_;
  engine::FolderGallery gallery_;
  std::unique_ptr<devices::PluginVideoRecorderFactory> recorder_;
  std::unique_ptr<HeadlessInput> input_;
  // The error mailer's SMTP sender, when its settings turn it on.
  std::unique_ptr<devices::PluginMailSender> mail_;
  std::unique_ptr<AppComposition> composition_;
};
