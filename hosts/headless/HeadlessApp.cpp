/*
 * Builds the app in a fixed order and takes it apart with the users of a backend going before the
 * backend. The constructor plugs member objects into the engine's static service points, settles
 * the assets folder, makes at most one radio, and builds input, mailer and composition last. The
 * service points hold plain pointers to those members, so the destructor first ends the
 * composition, the recordings and the engine, then sets the pointers to null.
 */
#include "hosts/headless/HeadlessApp.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <fmt/format.h>

#include "devices/ble_bluez/BluezCentral.h"
#include "devices/ble_bluez/BluezToyControls.h"
#include "devices/ble_sim/SimulatedBLECentral.h"
#include "devices/ble_sim/ToyMemory.h"
#include "devices/mail_curl/client/PluginMailSender.h"
#include "devices/media_ffmpeg/client/PluginVideoRecorderFactory.h"
#include "devices/system/ExecinfoBacktrace.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/devices/Devices.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SystemInfo.h"
#include "game/ui/DeveloperMode.h"
#include "game/AppComposition.h"
#include "game/comms/BLEConstants.h"
#include "game/comms/BLEManager.h"
#include "hosts/headless/ExceptionMailOption.h"
#include "hosts/headless/HeadlessInput.h"
#include "korvane/analytics/AppCenterAnalytics.h"

// When the radio cannot be made this returns early with input_, mail_ and composition_ still null.
// The destructor runs all the same, so anything it calls without a null test must be made before
// that return, as recorder_ is.
HeadlessApp::HeadlessApp(const HeadlessOptions& options, SideLog sideLog, std::string& error)
    : prefs_(options.dataDir),
      engine_(std::make_unique<engine::Engine>(std::make_unique<engine::FixedStepClock>(1.0 / options.fps))),
      wallClock_([this] { return engine_ ? engine_->unscaledTime() : 0.0; }),
      gallery_(options.dataDir / "Videos", options.dataDir / "tmp") {
  engine::Random::InitState(options.seed);
  engine::PlayerPrefs::SetBackend(&prefs_);
  DeveloperMode::SetForced(options.developer);
  engine::SystemInfo::SetBackend(&deviceInfo_);
  // Exception lines carry the stack they were caught on (the error mail sends it).
  devices::ExecinfoBacktrace::Install();
  engine::Devices::SetPermissions(&permissions_);
  engine::Devices::SetLocation(&location_);
  engine::Devices::SetWallClock(&wallClock_);
  AppCenterAnalytics::SetBackend(&analytics_);
  recorder_ = std::make_unique<devices::PluginVideoRecorderFactory>(
      options.dataDir / "recordings", [this](std::function<void()> fn) { engine_->mainThread().Post(std::move(fn)); },
      /*waitForFile=*/true);
  engine::Devices::SetCamera(&camera_);
  engine::Devices::SetFileChooser(&fileChooser_);
  engine::Devices::SetGallery(&gallery_);
  engine::Devices::SetVideoRecorder(recorder_.get());
  assets_ = options.assets;
  // A folder given in the options wins; the search runs only without one and when assets were not
  // declined. The error_code form of read_symlink gives an empty path on failure instead of
  // throwing.
  if (assets_.empty() && !options.noAssets) {
    const char* variable = std::getenv(AppComposition::kAssetsVariable);
    std::error_code ec;
    assets_ = AppComposition::FindAssets(variable ? variable : "", std::filesystem::read_symlink("/proc/self/exe", ec));
    if (assets_.empty()) {
      engine::Debug::LogWarning(fmt::format("No assets folder found: set {} or pass --assets DIR",
                                            AppComposition::kAssetsVariable));
    }
  }

  const bool realTime = options.toy == HeadlessOptions::ToyKind::SimSocket || options.toy == HeadlessOptions::ToyKind::Bluez;
  if (realTime) {
    // The toy process (or the radio) keeps real time: frames are paced so that virtual time
    // never runs ahead of it (the pump comes after this hook).
    engine_->hooks().hostEvents = [this, start = std::chrono::steady_clock::now()] {
      // Virtual time is mapped onto the real clock from a fixed start: at 50 fps, frame 100 is due
      // 2 s after it. A late frame finds its due time already past and does not sleep, so delays
      // are caught up and do not add up.
      auto due = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             std::chrono::duration<double>(engine_->unscaledTime()));
      std::this_thread::sleep_until(due);
    };
  }
  if (options.toy == HeadlessOptions::ToyKind::Sim || options.toy == HeadlessOptions::ToyKind::SimSocket) {
    radio_ = ToyOption::MakeRadio(options.toy, options.toySocket, options.seed, options.fps, sideLog, error);
    if (!radio_) return;
    radio_->InstallPump(*engine_);
    if (VirtualToy* toy = radio_->virtualToy()) {
      toyMemory_ = std::make_unique<ToyMemory>((options.dataDir / "toy-state").string(), [](std::string_view line) {
        engine::Debug::LogWarning(fmt::format("Toy memory: {}", line));
      });
      // Erased before Attach, so that the toy is not given the old state first.
      if (options.toyReset) toyMemory_->Erase();
      toyMemory_->Attach(*toy);
    } else if (options.toyReset) {
      // The toy lives in another process here and there is no ToyMemory to erase, so it is told to
      // forget through its own control.
      radio_->ToyControl("forget");
    }
    engine::Devices::SetBLE(radio_.get());
  } else if (options.toy == HeadlessOptions::ToyKind::Bluez) {
    bluez_ = ToyOption::MakeBluez(options.adapter, sideLog);
    bluezToy_ = std::make_unique<BluezToyControls>(*bluez_);
    bluezToy_->SetLogSink([sideLog](std::string_view line) {
      if (sideLog) sideLog(fmt::format("Toy: {}", line));
    });
    bluez_->InstallPump(*engine_);
    engine::Devices::SetBLE(bluez_.get());
  }
  // Made before the composition's event system, so that the steps of a frame come before the
  // event system applies them.
  input_ = std::make_unique<HeadlessInput>(*engine_);
  mail_ = ExceptionMailOption::Setup(options.dataDir, *engine_);
  composition_ = std::make_unique<AppComposition>(*engine_, assets_);
}

HeadlessApp::~HeadlessApp() {
  // The tween manager and event system go before the engine; the scenes go before the device
  // backends: their components may still reach them on their way out.
  composition_.reset();
  input_.reset();
  // Recordings still finishing report to the engine's queue: they end first.
  recorder_->Shutdown();
  // reset() nulls engine_ before the engine is destroyed. The wall clock is still plugged in at
  // this point, and its null test makes it answer 0.0 to a late caller.
  engine_.reset();
  engine::Devices::SetCamera(nullptr);
  engine::Devices::SetFileChooser(nullptr);
  engine::Devices::SetGallery(nullptr);
  engine::Devices::SetVideoRecorder(nullptr);
  AppComposition::Reset();
  engine::Devices::SetPermissions(nullptr);
  engine::Devices::SetLocation(nullptr);
  engine::Devices::SetWallClock(nullptr);
  engine::Devices::SetBLE(nullptr);
  radio_.reset();
  // Holds a reference to *bluez_, so it goes first.
  bluezToy_.reset();
  bluez_.reset();
  engine::Devices::SetMail(nullptr);
  mail_.reset();
  engine::SystemInfo::SetBackend(nullptr);
  // The overrides are static state set by the device command; left in place, they would carry over
  // to the next app in this process.
  engine::SystemInfo::ClearOverrides();
  engine::PlayerPrefs::SetBackend(nullptr);
  AppCenterAnalytics::SetBackend(nullptr);
}

BLEManager* HeadlessApp::bleManager() { return BLEManager::HasInstance() ? BLEManager::instance() : nullptr; }

// Without a link the id is worked out from the device id: dashes go, then it is cut to length, so
// "01234567-89ab-cdef" gives "0123456789ab" at twelve characters. A shorter id stays short, and
// nothing here checks for hexadecimal digits.
std::string HeadlessApp::authenticationId() {
  if (BLEManager* m = bleManager(); m && BLEManager::created) return m->GetAuthenticationID();
  std::string id = engine::SystemInfo::deviceUniqueIdentifier();
  std::erase(id, '-');
  if (id.size() > static_cast<std::size_t>(BLEConstants::DEVICE_ID_BYTES_FOR_AUTHENTICATION)) {
    id.resize(BLEConstants::DEVICE_ID_BYTES_FOR_AUTHENTICATION);
  }
  return id;
}
