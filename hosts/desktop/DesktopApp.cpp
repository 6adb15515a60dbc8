/*
 * Builds the app out of its backends, tells the host how long it may sleep and takes everything
 * down in order. The constructor plugs member objects into static service points first, then makes
 * the media, one toy link at most, the mailer and, last, the composition that runs on them.
 * Between frames SecondsToNextWork gives the longest sleep and AppendWaitFds the descriptors that
 * can end it sooner; SleptOnPurpose follows the sleep. The service points are given plain pointers
 * to what this object owns, so the destructor clears them before those objects die.
 */
#include "hosts/desktop/DesktopApp.h"

#include <algorithm>

#include <fmt/format.h>

#include "devices/ble_bluez/BluezCentral.h"
#include "devices/ble_sim/SimulatedBLECentral.h"
#include "devices/ble_sim/ToyMemory.h"
#include "engine/core/Debug.h"
#include "devices/mail_curl/client/PluginMailSender.h"
#include "devices/system/ExecinfoBacktrace.h"
#include "engine/core/FixedStepClock.h"
#include "engine/core/Random.h"
#include "engine/core/RealClock.h"
#include "engine/devices/Devices.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SystemInfo.h"
#include "engine/tween/TweenManager.h"
#include "game/AppComposition.h"
#include "game/comms/BLEManager.h"
#include "game/ui/DeveloperMode.h"
#include "game/ui/debug/DeveloperOverlay.h"
#include "hosts/headless/ExceptionMailOption.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/DesktopMedia.h"
#include "hosts/headless/HeadlessOptions.h"
#include "korvane/analytics/AppCenterAnalytics.h"

namespace {

// real is set only for the real clock. With a fixed step it stays null, and SleptOnPurpose then
// does nothing.
std::unique_ptr<engine::IClock> MakeClock(const DesktopOptions& options, engine::RealClock*& real) {
  if (options.fixedStep > 0) return std::make_unique<engine::FixedStepClock>(options.fixedStep);
  auto clock = std::make_unique<engine::RealClock>();
  real = clock.get();
  return clock;
}

std::filesystem::path DataDir(const DesktopOptions& options) {
  return options.dataDir.empty() ? HeadlessOptions::DefaultDataDir() : options.dataDir;
}

}  // namespace

// realClock_ is declared before engine_, so its null default is in place before MakeClock writes
// to it here; declared after, the default would wipe the pointer out.
DesktopApp::DesktopApp(const DesktopOptions& options, const std::filesystem::path& assets, SideLog sideLog,
                       std::string& error)
    : prefs_(DataDir(options)), engine_(std::make_unique<engine::Engine>(MakeClock(options, realClock_))) {
  engine::Random::InitState(options.seed);
  DeveloperOverlay::SetShown(options.debugOverlay);
  DeveloperMode::SetForced(options.developer);
  engine::PlayerPrefs::SetBackend(&prefs_);
  engine::SystemInfo::SetBackend(&deviceInfo_);
  // Exception lines carry the stack they were caught on (the error mail sends it).
  devices::ExecinfoBacktrace::Install();
  engine::Devices::SetWallClock(&wallClock_);
  engine::Devices::SetPermissions(&permissions_);
  engine::Devices::SetLocation(&location_);
  AppCenterAnalytics::SetBackend(&analytics_);
  engine::Devices::SetCpuUsage(&cpuUsage_);
  media_ = std::make_unique<DesktopMedia>(*engine_, DataDir(options), options.camera);
  if (options.toy == DesktopOptions::ToyKind::Sim || options.toy == DesktopOptions::ToyKind::SimSocket) {
    radio_ = ToyOption::MakeRadio(options.toy, options.toySocket, options.seed, options.fps, sideLog, error);
    // Leaves mail_ and composition_ null. media_ is already made by then, which the destructor
    // needs for its Shutdown call.
    if (!radio_) return;
    radio_->InstallPump(*engine_);
    if (VirtualToy* toy = radio_->virtualToy()) {
      toyMemory_ = std::make_unique<ToyMemory>((DataDir(options) / "toy-state").string(), [](std::string_view line) {
        engine::Debug::LogWarning(fmt::format("Toy memory: {}", line));
      });
      if (options.toyReset) toyMemory_->Erase();
      toyMemory_->Attach(*toy);
    } else if (options.toyReset) {
      radio_->ToyControl("forget");
    }
    engine::Devices::SetBLE(radio_.get());
  } else if (options.toy == DesktopOptions::ToyKind::Bluez) {
    bluez_ = ToyOption::MakeBluez(options.adapter, sideLog);
    bluez_->InstallPump(*engine_);
    engine::Devices::SetBLE(bluez_.get());
  }
  mail_ = ExceptionMailOption::Setup(DataDir(options), *engine_);
  composition_ = std::make_unique<AppComposition>(*engine_, assets);
}

DesktopApp::~DesktopApp() {
  // The tween manager and event system go before the engine; the scenes go before the device
  // backends: their components may still reach them on their way out.
  composition_.reset();
  // Recordings still finishing report to the engine: they end before it.
  media_->Shutdown();
  engine_.reset();
  media_.reset();
  AppComposition::Reset();
  engine::Devices::SetWallClock(nullptr);
  engine::Devices::SetPermissions(nullptr);
  engine::Devices::SetLocation(nullptr);
  // Unplugged before radio_ and bluez_ die, so the service point is not left with a dead backend.
  // toyMemory_ goes after radio_, whose toy was attached to it.
  engine::Devices::SetBLE(nullptr);
  radio_.reset();
  bluez_.reset();
  toyMemory_.reset();
  engine::Devices::SetMail(nullptr);
  mail_.reset();
  engine::Devices::SetCpuUsage(nullptr);
  engine::SystemInfo::SetBackend(nullptr);
  engine::SystemInfo::ClearOverrides();
  engine::PlayerPrefs::SetBackend(nullptr);
  AppCenterAnalytics::SetBackend(nullptr);
}

engine::EventSystem& DesktopApp::eventSystem() { return composition_->eventSystem(); }

// The smallest deadline wins: a task due in 2 s, a requested wake in 0.5 s and a radio event in
// 0.3 s give at most 0.3. A running tween, posted work or a pending scene switch returns 0 at
// once.
double DesktopApp::SecondsToNextWork() {
  if (composition_ && composition_->tweens().count() > 0) return 0;
  if (!engine_->mainThread().empty() || engine_->sceneSwitchPending()) return 0;
  double due = std::min(engine_->tasks().SecondsToNextDue(), engine_->secondsToRequestedWake());
  if (radio_) due = std::min(due, radio_->SecondsToNextDue(engine_->unscaledTime()));
  if (bluez_) due = std::min(due, bluez_->SecondsToNextDue());
  // A mail's transfer and a component that watches the clock in its Update move on by polling.
  if ((mail_ && mail_->busy()) || engine_->clockPolled()) due = std::min(due, DesktopHost::kBusySleep);
  // The early returns of 0 skip this, so the note is not written while tweens run or posted work
  // waits.
  NotePollers();
  return due;
}

void DesktopApp::AppendWaitFds(std::vector<pollfd>& fds) const {
  if (radio_ && radio_->waitFd() >= 0) fds.push_back({radio_->waitFd(), POLLIN, 0});
  // POLLIN is asked for whatever pollEvents says. The cast is needed because | yields an int,
  // which braces will not narrow to pollfd's short.
  if (bluez_ && bluez_->pollFd() >= 0) fds.push_back({bluez_->pollFd(), static_cast<short>(bluez_->pollEvents() | POLLIN), 0});
}

// Runs with each sleep estimate, so it logs only when the joined list differs from the last one:
// "A, B" twice running gives one line. An empty list is stored silently, and the same names are
// logged again when they return.
void DesktopApp::NotePollers() {
  std::string names;
  for (std::string_view type : engine_->clockPollers()) names += fmt::format("{}{}", names.empty() ? "" : ", ", type);
  if (names == pollers_) return;
  pollers_ = names;
  if (!names.empty()) engine::Debug::Log(fmt::format("Desktop: at rest, frames still run for what reads the clock: {}", names));
}

void DesktopApp::SleptOnPurpose() {
  if (realClock_) realClock_->CountNextWhole();
}

std::string DesktopApp::authenticationId() const {
  if (BLEManager::HasInstance() && BLEManager::created) return BLEManager::instance()->GetAuthenticationID();
  return {};
}
