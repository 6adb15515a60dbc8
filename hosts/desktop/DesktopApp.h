#pragma once
#include <poll.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "devices/system/LinuxDeviceInfo.h"
#include "devices/system/ProcStatCpuUsage.h"
#include "devices/system/SqlitePreferenceStore.h"
#include "engine/core/Engine.h"
#include "engine/platform/HeadlessLocationService.h"
#include "engine/platform/SystemWallClock.h"
#include "hosts/desktop/DesktopOptions.h"
#include "hosts/desktop/DesktopPermissions.h"
#include "korvane/analytics/HeadlessAnalytics.h"

class AppComposition;
class BluezCentral;
class DesktopMedia;
class SimulatedBLECentral;
class ToyMemory;
namespace devices {
class PluginMailSender;
}
namespace engine {
class EventSystem;
class RealClock;
}

// The app as the desktop host runs it: an engine on the real clock (or a fixed-step one in tests), the preference store in
// the data folder, this machine's device information, the simulated radio with the virtual
// toy (`--toy sim`, in this process, or `sim:PATH`, a doda-toy process; none with `--toy
// none`), the machine's wall clock, permissions that are all granted (a desktop has no
// per-app ones), the camera, microphone, recorder, gallery and sharing (DesktopMedia), and the
// app itself as every host composes it
// (AppComposition: event system, tweens, types, assets, scenes, the toy link). Making one plugs
// the backends into the engine's service points; destroying it unplugs them.
class DesktopApp {
 public:
  // Lines printed with the console log: the radio's own log channel and the toy's lines
  // ("Toy: ...").
  using SideLog = std::function<void(std::string_view line)>;

  // error is set (and the app is unusable) when the BLE backend cannot be made. assets: the
  // assets folder.
  DesktopApp(const DesktopOptions& options, const std::filesystem::path& assets, SideLog sideLog, std::string& error);
  ~DesktopApp();
  DesktopApp(const DesktopApp&) = delete;
  DesktopApp& operator=(const DesktopApp&) = delete;

  engine::Engine& engine() { return *engine_; }
  // The composition's event system (the host feeds it input).
  engine::EventSystem& eventSystem();
  // The simulated radio (nullptr under --toy none).
  SimulatedBLECentral* radio() { return radio_.get(); }
  // Seconds until the app next has work due (a tween runs or work was posted: 0; else its next
  // timed task, a component's WakeIn, the toy's next event, BlueZ's next deadline; a mail
  // being sent or a component watching the clock without WakeIn: a short poll).
  double SecondsToNextWork();
  // Appends what to wait on beside SecondsToNextWork: the toy process's socket, the D-Bus
  // connection.
  void AppendWaitFds(std::vector<pollfd>& fds) const;
  // The host slept until its next work was due: the next frame's time step counts the sleep
  // whole (a stall's is capped).
  void SleptOnPurpose();
  // The id the app authenticates with (the toy link's once it exists); empty before.
  std::string authenticationId() const;
  // The phone's side the toy panel switches: permissions and the location service.
  DesktopPermissions& permissions() { return permissions_; }
  engine::HeadlessLocationService& location() { return location_; }

 private:
  // Logs the components that read the clock without saying when they next need a frame, when
  // they change (what keeps the loop looking at rest).
  void NotePollers();

  std::string pollers_;
  devices::SqlitePreferenceStore prefs_;
  devices::LinuxDeviceInfo deviceInfo_;
  // Where analytics events go: logged on the console, nothing leaves the machine.
  Korvane::Core::Analytics::HeadlessAnalytics analytics_;
  // What the in-process toy remembers between runs (DATA/toy-state); declared before the
  // radio so that it outlives the toy whose callbacks reach it.
  std::unique_ptr<ToyMemory> toyMemory_;
  std::unique_ptr<SimulatedBLECentral> radio_;
  std::unique_ptr<BluezCentral> bluez_;
  engine::SystemWallClock wallClock_;
  DesktopPermissions permissions_;
  // The phone's location service, switched from the toy panel.
  engine::HeadlessLocationService location_;
  // The machine's processor usage for the debug menu.
  devices::ProcStatCpuUsage cpuUsage_;
  // The engine's clock when it is the real one (it owns it).
  engine::RealClock* realClock_ = nullptr;
  std::unique_ptr<engine::Engine> engine_;
  // The error mailer's SMTP sender, when its settings turn it on.
  std::unique_ptr<devices::PluginMailSender> mail_;
  std::unique_ptr<DesktopMedia> media_;
  std::unique_ptr<AppComposition> composition_;
};
