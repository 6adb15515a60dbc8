/*
 * Start-up makes the platform services through the shared ServiceRegistry and then loads the
 * stored birthday into _data. The age and birthday methods all work on that one object, so until
 * it exists the setters store nothing and the getters give fallback values. SetUserAge, and
 * GetUserAge when no birthday is stored, go through SetDateOfBirth, the one place here that
 * changes the birthday, saves it and signals the services.
 */
#include "korvane/application/KorvaneApplication.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "korvane/age_verification/AgeVerifcationUIService.h"
#include "korvane/analytics/AppCenterAnalytics.h"
#include "korvane/consumer_care/ConsumerCareUIService.h"
#include "korvane/core/ServiceRegistry.h"
#include "korvane/debug_menu/DebugMenuService.h"
#include "korvane/exception_handling/ExceptionHandlingService.h"
#include "korvane/eula/EULAUIService.h"
#include "korvane/privacy/PrivacyUIService.h"
#include "korvane/utils/WallClock.h"

namespace Korvane::Core {

// The flag turns true only on the last line, so an early return leaves _data null and the age
// methods in their before-start state. Services registered before the refusal stay in the
// registry.
void KorvaneApplication::Initialize() {
  if (_hasInitilized) return;
  engine::Debug::Log("Korvane application Initilize");

  engine::Debug::Log("Korvane services: registering analytics");
  engine::Debug::Log("Korvane services: analytics through App Center");
  // Start-up does not recover from a refused registration: the rest is left undone.
  auto refused = [](const ServiceRegistration& registration) {
    if (registration) return false;
    engine::Debug::LogException(registration.message());
    return true;
  };
  ServiceRegistry& registry = ServiceRegistry::instance();
  if (refused(
          registry.RegisterService<Analytics::IAnalyticsService, AppCenterAnalytics>(AppCenterAnalytics::ServiceId())))
    return;
  if (refused(registry.RegisterService<Privacy::IPrivacyUIService, Privacy::PrivacyUIService>(
          Privacy::PrivacyUIService::ServiceId())))
    return;
  if (refused(registry.RegisterService<EULA::IEULAUIService, EULA::EULAUIService>(EULA::EULAUIService::ServiceId())))
    return;
  // The age gate, so that the legal pages' "read it online" can ask for the user's age.
  if (refused(registry.RegisterService<AgeVerification::IAgeVerificationUIService,
                                       AgeVerification::AgeVerifcationUIService>(
          AgeVerification::AgeVerifcationUIService::ServiceId())))
    return;
  // The pairing screen's help button shows the contact text.
  if (refused(registry.RegisterService<ConsumerCare::IConsumerCareUIService, ConsumerCare::ConsumerCareUIService>(
          ConsumerCare::ConsumerCareUIService::ServiceId())))
    return;
  // A developer aid that costs the user nothing: its screen waits hidden for its gesture.
  if (refused(registry.RegisterService<DebugMenu::IDebugMenuService, DebugMenu::DebugMenuService>(
          DebugMenu::DebugMenuService::ServiceId())))
    return;
  // The lookup can give nullptr even here, because RegisterService also reports success when the
  // service could not be allocated.
  if (auto* debugMenu = registry.GetService<DebugMenu::IDebugMenuService>()) debugMenu->Init();
  if (_exceptionMail && _exceptionMail->enabled) {
    using ExceptionHandling::ExceptionHandlingService;
    if (refused(registry.RegisterService<ExceptionHandling::IExceptionHandlingService, ExceptionHandlingService>(
            ExceptionHandlingService::ServiceId())))
      return;
    // The set-up calls below are made on the concrete class, while the registry hands out the
    // interface. A dynamic_cast of nullptr gives nullptr, so the one check covers both a missing
    // service and another implementation.
    auto* mailer = dynamic_cast<ExceptionHandlingService*>(
        registry.GetService<ExceptionHandling::IExceptionHandlingService>());
    if (mailer) {
      const auto& s = *_exceptionMail;
      mailer->SetupEmail(s.sender, s.receiver, s.host, s.password, s.port);
      mailer->SetCaFile(s.caFile);
      mailer->Init(true);
      engine::Debug::Log("Exception mail " + s.Describe());
    }
  }

  // Made after the services, so a service that asks for the age from its constructor gets
  // INVALID_AGE.
  _data = std::make_unique<KorvaneApplicationData>();
  _hasInitilized = true;
}

void KorvaneApplication::SetDateOfBirth(Utils::DateTime date) {
  if (!_data) {
    engine::Debug::LogError("KorvaneApplication.SetDateOfBirth before Initialize: the birthday is not stored");
    return;
  }
  // Stored and saved before the signal, so that a service asking for the age while it re-evaluates
  // already gets the new one.
  _data->birthday = date;
  _data->Serialize();
  ServiceRegistry::instance().SignalSystemUsageStatusToServices();
  engine::Debug::Log("Setting dateOfBirth to " + date.ToString());
  engine::Debug::Log(fmt::format("Setting user age to {}", Utils::WallClock::Now().Year() - date.Year()));
}

void KorvaneApplication::SetUserAge(int age) {
  // An age beyond the calendar's range gives its first or last year.
  int year = std::clamp(Utils::WallClock::Now().Year() - age, Utils::DateTime::MIN_YEAR, Utils::DateTime::MAX_YEAR);
  // 1 January exists in every year and the year is clamped, so the result is used unchecked. In
  // 2024 an age of 30 stores 1 January 1994, and GetUserAge then gives 30 until the year changes.
  SetDateOfBirth(*Utils::DateTime::FromParts(year, 1, 1));
}

int KorvaneApplication::GetUserAge() {
  if (!_data || !_hasInitilized) return INVALID_AGE;
  // The unset birthday is the zero date, whose year is 1, so the year alone tells that none is
  // stored. This getter can therefore write preferences and signal the services; a service that
  // calls it again during that signal finds the new year and does not recurse.
  if (_data->birthday.Year() <= 1) SetUserAge(0);
  return Utils::WallClock::Now().Year() - _data->birthday.Year();
}

Utils::DateTime KorvaneApplication::GetUserBirthDay() const {
  return _data ? _data->birthday : Utils::DateTime(KorvaneApplicationData::NO_BIRTHDAY_SET);
}

}  // namespace Korvane::Core
