#include "hosts/headless/HeadlessApp.h"

#include "engine/core/Random.h"
#include "engine/devices/Devices.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SystemInfo.h"

HeadlessApp::HeadlessApp(const HeadlessOptions& options)
    : prefs_(options.dataDir),
      engine_(std::make_unique<engine::Engine>(std::make_unique<engine::FixedStepClock>(1.0 / options.fps))) {
  engine::Random::InitState(options.seed);
  engine::PlayerPrefs::SetBackend(&prefs_);
  engine::SystemInfo::SetBackend(&deviceInfo_);
}

HeadlessApp::~HeadlessApp() {
  // The scenes go first: their components may still reach the services on their way out.
  engine_.reset();
  engine::Devices::SetBLE(nullptr);
  engine::SystemInfo::SetBackend(nullptr);
  engine::SystemInfo::ClearOverrides();
  engine::PlayerPrefs::SetBackend(nullptr);
}
