/*
 * Checks start-up and the stored user data of KorvaneApplication: which services Initialize
 * registers, how a birthday becomes an age, and what reaches the preferences. Each test starts
 * from the fixture's unstarted singletons, with the clock at 15 June 2025 unless it moves `now`.
 * Initialize has to run before ages can be read or stored, and mail settings have to be given
 * before it. Calling Reset and Initialize again inside a test acts as a restart, because the
 * preferences survive it.
 */
#include "korvane/application/KorvaneApplication.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "korvane/age_verification/AgeVerifcationUIService.h"
#include "korvane/analytics/IAnalyticsService.h"
#include "korvane/analytics/MockAnalyticsService.h"
#include "korvane/application/GameStartup.h"
#include "korvane/application/KorvaneApplicationData.h"
#include "korvane/debug_menu/DebugMenuService.h"
#include "korvane/exception_handling/ExceptionHandlingService.h"
#include "korvane/eula/EULAUIService.h"
#include "korvane/privacy/PrivacyUIService.h"
#include "tests/engine/assets/AssetFolder.h"
#include "tests/korvane/application/KorvaneLayerFixture.h"

using Korvane::Core::KorvaneApplication;
using Korvane::Core::KorvaneApplicationData;
using Korvane::Core::Analytics::IAnalyticsService;
using Korvane::Core::EULA::IEULAUIService;
using Korvane::Core::Privacy::IPrivacyUIService;
using Korvane::Utils::DateTime;

namespace {

using Lines = std::vector<std::string>;

class KorvaneApplicationTest : public KorvaneLayerFixture {};

TEST_F(KorvaneApplicationTest, InitializeRegistersTheFourServicesOnceInOrder) {
  engine::Engine engine;
  AssetFolder assets;
  // The debug menu's canvas is expected right after start-up, so its prefab is written before
  // Initialize runs.
  assets.Write("prefabs/Canvas_Debug.json", R"({"nodes": [{"name": "Canvas_Debug"}]})");
  app().Initialize();
  app().Initialize();
  app().Initialize();
  EXPECT_TRUE(app().IsInitilized());
  EXPECT_EQ(log.Count("Korvane application Initilize"), 1);
  Lines registered;
  for (auto& line : log.lines) {
    if (line.starts_with("Register Service : ") || line.starts_with("Service Created : ")) registered.push_back(line);
  }
  // A service is made as soon as it is registered, so its two lines stand together before the next
  // service begins.
  EXPECT_EQ(registered, (Lines{
                            "Register Service : AppCenterAnalytics",
                            "Service Created : AppCenterAnalytics",
                            "Register Service : Korvane::Core::Privacy::PrivacyUIService",
                            "Service Created : Korvane::Core::Privacy::PrivacyUIService",
                            "Register Service : Korvane::Core::EULA::EULAUIService",
                            "Service Created : Korvane::Core::EULA::EULAUIService",
                            "Register Service : Korvane::Core::AgeVerification::AgeVerifcationUIService",
                            "Service Created : Korvane::Core::AgeVerification::AgeVerifcationUIService",
                            "Register Service : Korvane::Core::ConsumerCare::ConsumerCareUIService",
                            "Service Created : Korvane::Core::ConsumerCare::ConsumerCareUIService",
                            "Register Service : Korvane::Core::DebugMenu::DebugMenuService",
                            "Service Created : Korvane::Core::DebugMenu::DebugMenuService",
                        }));
  auto* debugMenu = dynamic_cast<Korvane::Core::DebugMenu::DebugMenuService*>(
      registry().GetService<Korvane::Core::DebugMenu::IDebugMenuService>());
  ASSERT_NE(debugMenu, nullptr);
  EXPECT_NE(debugMenu->canvas(), nullptr) << "the debug screen waits for its gesture from the start";
  EXPECT_EQ(registry().GetService<Korvane::Core::ExceptionHandling::IExceptionHandlingService>(), nullptr)
      << "no mailer without its settings";
  EXPECT_NE(dynamic_cast<AppCenterAnalytics*>(registry().GetService<IAnalyticsService>()), nullptr);
  EXPECT_NE(dynamic_cast<Korvane::Core::Privacy::PrivacyUIService*>(registry().GetService<IPrivacyUIService>()),
            nullptr);
  EXPECT_NE(dynamic_cast<Korvane::Core::EULA::EULAUIService*>(registry().GetService<IEULAUIService>()), nullptr);
  EXPECT_NE(dynamic_cast<Korvane::Core::AgeVerification::AgeVerifcationUIService*>(
                registry().GetService<Korvane::Core::AgeVerification::IAgeVerificationUIService>()),
            nullptr)
      << "the age gate, which the legal pages' policy link asks";
  EXPECT_TRUE(log.OfType(engine::LogType::Error).empty());
  EXPECT_TRUE(log.OfType(engine::LogType::Exception).empty());
}

TEST_F(KorvaneApplicationTest, TakenAnalyticsIdStopsStartUpWithTheErrorLogged) {
  // Takes the id that Initialize needs for its own analytics service. The extra parentheses keep
  // the comma between the template arguments from splitting the macro's argument.
  ASSERT_TRUE((registry().RegisterService<IAnalyticsService, Korvane::Core::Analytics::MockAnalyticsService>(
                   "analytics"))
                  .ok());
  app().Initialize();
  EXPECT_EQ(log.OfType(engine::LogType::Exception),
            Lines{"A service has already been registered with the id: analytics"});
  // The failed first registration ends Initialize early and leaves the application unstarted, so
  // the age getter still answers INVALID_AGE.
  EXPECT_FALSE(app().IsInitilized());
  EXPECT_EQ(registry().GetService<IPrivacyUIService>(), nullptr) << "the later registrations did not run";
  EXPECT_EQ(app().GetUserAge(), KorvaneApplication::INVALID_AGE);
}

TEST_F(KorvaneApplicationTest, AgeBeforeStartUpIsInvalidAndStoresNothing) {
  EXPECT_EQ(app().GetUserAge(), KorvaneApplication::INVALID_AGE);
  EXPECT_EQ(app().GetUserBirthDay(), DateTime());
  // Before start-up the setter logs an error and writes no preference; the two getters above it
  // log no error, hence the count of one.
  app().SetUserAge(10);
  EXPECT_TRUE(prefs.Keys().empty());
  EXPECT_EQ(log.OfType(engine::LogType::Error).size(), 1u);
}

TEST_F(KorvaneApplicationTest, FirstAgeWithNoBirthdayStoredIsZeroAndStoresThisYearsFirstOfJanuary) {
  app().Initialize();
  EXPECT_EQ(app().GetUserBirthDay(), DateTime());
  // The getter also writes: with no birthday stored it saves 1 January of the clock's year and
  // returns 0. GetUserBirthDay is therefore asked first, while the birthday is still unset.
  EXPECT_EQ(app().GetUserAge(), 0);
  EXPECT_EQ(prefs.GetString("APP_DATA_BDAY", "missing"), "1/1/2025 12:00:00 AM");
  EXPECT_EQ(prefs.GetInt("APP_DATA_BYPASS_AGE_GATE", -1), 0);
  EXPECT_EQ(app().GetUserBirthDay(), At(2025, 1, 1));
}

TEST_F(KorvaneApplicationTest, AgeCountsCalendarYearsOnly) {
  app().Initialize();
  app().SetUserAge(10);
  // An age is stored as a birthday on 1 January: 2025 - 10 = 2015.
  EXPECT_EQ(prefs.GetString("APP_DATA_BDAY", ""), "1/1/2015 12:00:00 AM");
  for (DateTime day : {At(2025, 1, 1), At(2025, 12, 31, 23, 59, 59)}) {
    now = day;
    EXPECT_EQ(app().GetUserAge(), 10) << day.ToString();
  }
  // Born an hour before midnight on New Year's Eve, the user counts as 1 an hour later, since 2025
  // - 2024 = 1 and month and day are ignored.
  app().SetDateOfBirth(At(2024, 12, 31, 23, 0));
  now = At(2025, 1, 1);
  EXPECT_EQ(app().GetUserAge(), 1);
}

TEST_F(KorvaneApplicationTest, SettingTheBirthdaySavesItSignalsTheServicesAndLogsDateAndAge) {
  app().Initialize();
  log.Clear();
  app().SetDateOfBirth(At(2012, 7, 4, 18, 45, 9));
  // Six services are registered and five are not a BaseService, so the signal writes five lines,
  // ahead of the date and the age. The age is 2025 - 2012 = 13 although the clock, at 15 June, has
  // not reached 4 July.
  EXPECT_EQ(log.lines, (Lines{
                           "Service is not a Base Service",
                           "Service is not a Base Service",
                           "Service is not a Base Service",
                           "Service is not a Base Service",
                           "Service is not a Base Service",
                           "Setting dateOfBirth to 7/4/2012 6:45:09 PM",
                           "Setting user age to 13",
                       }));
  EXPECT_EQ(prefs.GetString("APP_DATA_BDAY", ""), "7/4/2012 6:45:09 PM");
}

TEST_F(KorvaneApplicationTest, StoredBirthdayReadsBackAfterARestart) {
  app().Initialize();
  DateTime birthday = At(2010, 2, 28, 7, 8, 9);
  app().SetDateOfBirth(birthday);
  // Drops the application and the registry but not `prefs`, so the birthday can only come back
  // from its stored text. Age: 2025 - 2010 = 15.
  Reset();
  app().Initialize();
  EXPECT_EQ(app().GetUserBirthDay(), birthday);
  EXPECT_EQ(app().GetUserAge(), 15);
}

TEST_F(KorvaneApplicationTest, UnreadableBirthdayCountsAsUnset) {
  prefs.SetString("APP_DATA_BDAY", "the fourth of July");
  app().Initialize();
  EXPECT_EQ(app().GetUserBirthDay(), DateTime());
  // Treated as no birthday, so the getter overwrites the unreadable text with the default date.
  EXPECT_EQ(app().GetUserAge(), 0);
  EXPECT_EQ(prefs.GetString("APP_DATA_BDAY", ""), "1/1/2025 12:00:00 AM");
}

TEST_F(KorvaneApplicationTest, BypassFlagIsTrueForAStoredValueAboveZero) {
  struct Case {
    bool stored;
    int value;
    bool expected;
  };
  for (const Case& c : {Case{false, 0, false}, Case{true, 0, false}, Case{true, 1, true}, Case{true, 7, true},
                        Case{true, -1, false}}) {
    // Each case starts with no stored value; Serialize in the round before wrote one.
    prefs.DeleteAll();
    if (c.stored) prefs.SetInt("APP_DATA_BYPASS_AGE_GATE", c.value);
    // The flag is read during construction, so the preference has to be in place by now.
    KorvaneApplicationData data;
    EXPECT_EQ(data.bypassAgeGate, c.expected) << c.value;
    data.Serialize();
    // Saving reduces the value to 0 or 1: a stored 7 becomes 1 and a stored -1 becomes 0. The
    // fallback -5 shows up if nothing was written.
    EXPECT_EQ(prefs.GetInt("APP_DATA_BYPASS_AGE_GATE", -5), c.expected ? 1 : 0);
  }
}

TEST_F(KorvaneApplicationTest, GameStartupStartsTheLayerOnItsFirstFrame) {
  engine::Engine engine;
  engine.CreateNode("Startup")->AddComponent<Korvane::Core::GameStartup>();
  EXPECT_FALSE(app().IsInitilized());
  // Adding the component starts nothing; the frame does.
  engine.RunFrame();
  EXPECT_TRUE(app().IsInitilized());
  engine.CreateNode("Second")->AddComponent<Korvane::Core::GameStartup>();
  engine.RunFrame();
  EXPECT_EQ(log.Count("Korvane application Initilize"), 1);
}

// The mailer exists only when its settings turn it on; then it mails with them.
TEST_F(KorvaneApplicationTest, TheMailSettingsDecideWhetherAMailerIsRegistered) {
  using Korvane::Core::ExceptionHandling::ExceptionHandlingService;
  using Korvane::Core::ExceptionHandling::ExceptionMailSettings;
  using Korvane::Core::ExceptionHandling::IExceptionHandlingService;
  struct Case {
    const char* what;
    std::optional<ExceptionMailSettings> settings;
    bool registered;
  };
  ExceptionMailSettings on{true, "app@doda.test", "dev@doda.test", "smtp.doda.test", 587, "s3cret", ""};
  // Differs from `on` in the flag alone, so the other fields cannot be what decides.
  ExceptionMailSettings off = on;
  off.enabled = false;
  const Case cases[] = {{"no settings", std::nullopt, false}, {"settings off", off, false}, {"settings on", on, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture resets once per test, but each case needs its own start-up.
    Reset();
    log.Clear();
    app().SetExceptionMailSettings(c.settings);
    app().Initialize();
    auto* mailer = dynamic_cast<ExceptionHandlingService*>(registry().GetService<IExceptionHandlingService>());
    EXPECT_EQ(mailer != nullptr, c.registered);
    if (!mailer) continue;
    EXPECT_TRUE(mailer->IsEmailEnabled());
    EXPECT_TRUE(mailer->IsListening());
    // The password must not reach the log in this run.
    for (const auto& line : log.lines) EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
    mailer->Disable();
  }
}

}  // namespace
