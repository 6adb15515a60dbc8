/*
 * Gives tests a fresh platform layer by pointing the process-wide hooks for preferences and wall
 * clock at members of the test object. The constructor resets the singletons and then installs the
 * hooks; the destructor resets first and removes the hooks last.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/devices/Devices.h"
#include "engine/platform/IWallClock.h"
#include "engine/platform/MemoryPreferenceStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "korvane/analytics/AppCenterAnalytics.h"
#include "korvane/application/KorvaneApplication.h"
#include "korvane/core/ServiceRegistry.h"
#include "korvane/utils/DateTime.h"
#include "tests/korvane/core/LogLines.h"

// An unstarted platform layer for each test: an empty registry and application object, an
// empty preference store and a wall clock that reads `now` (settable).
class KorvaneLayerFixture : public ::testing::Test {
 protected:
  // The phone's clock shows what the test sets.
  class SetClock : public engine::IWallClock {
   public:
    explicit SetClock(const Korvane::Utils::DateTime& now) : now_(now) {}
    engine::LocalDateTime Now() const override {
      return {now_.Year(), now_.Month(), now_.Day(), now_.Hour(), now_.Minute(), now_.Second()};
    }

   private:
    // A reference, so assigning to `now` in a test moves the clock without setting it again.
    const Korvane::Utils::DateTime& now_;
  };

  KorvaneLayerFixture() {
    Reset();
    engine::PlayerPrefs::SetBackend(&prefs);
    engine::Devices::SetWallClock(&clock);
  }
  // Members are destroyed after this body, so the hooks are cleared while `prefs` and `clock`
  // still exist.
  ~KorvaneLayerFixture() override {
    Reset();
    engine::Devices::SetWallClock(nullptr);
    engine::PlayerPrefs::SetBackend(nullptr);
  }

  // Leaves `prefs` and the clock alone, which lets a test call it to imitate a restart.
  static void Reset() {
    Korvane::Core::KorvaneApplication::ResetInstanceForTests();
    Korvane::Core::ServiceRegistry::ResetInstanceForTests();
    AppCenterAnalytics::SetBackend(nullptr);
  }
  static Korvane::Utils::DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    // Dereferenced without a check, so the parts must form a real date.
    return *Korvane::Utils::DateTime::FromParts(y, mo, d, h, mi, s);
  }

  Korvane::Core::KorvaneApplication& app() { return Korvane::Core::KorvaneApplication::instance(); }
  Korvane::Core::ServiceRegistry& registry() { return Korvane::Core::ServiceRegistry::instance(); }

  engine::MemoryPreferenceStore prefs;
  Korvane::Utils::DateTime now = At(2025, 6, 15, 14, 30);
  SetClock clock{now};
  LogLines log;
};
