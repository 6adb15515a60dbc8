#pragma once
#include <memory>
#include <optional>
#include <utility>

#include "korvane/application/KorvaneApplicationData.h"
#include "korvane/exception_handling/ExceptionMailSettings.h"
#include "korvane/utils/DateTime.h"
#include "korvane/utils/Singleton.h"

namespace Korvane::Core {

// The platform layer's application object: starts the layer once (registering the services
// this app includes) and owns the user's stored birthday. Main thread only.
class KorvaneApplication : public Utils::Singleton<KorvaneApplication> {
 public:
  // The age reported before the layer has started.
  static constexpr int INVALID_AGE = -1;

  KorvaneApplication() = default;

  // Starts the layer: registers the analytics, privacy and licence services, then the
  // developers' debug menu (its screen made at once, so that four fingers or F12 open it) and,
  // when the mail settings turn it on, the error mailer; then loads the stored birthday. Only
  // the first call does the work. A refused registration is logged as an exception and leaves
  // the layer unstarted.
  void Initialize();
  // The error mailer's settings, given by the host before Initialize; without them, or with
  // them off, no mailer is registered.
  void SetExceptionMailSettings(std::optional<ExceptionHandling::ExceptionMailSettings> settings) {
    _exceptionMail = std::move(settings);
  }
  // True once Initialize has done its work.
  bool IsInitilized() const { return _hasInitilized; }

  // Stores the birthday, saves it, tells the services their usage status may have changed and
  // logs the date and the age. Before start-up it logs an error and stores nothing.
  void SetDateOfBirth(Utils::DateTime date);
  // Stores 1 January, 00:00, of (this year minus age) as the birthday.
  void SetUserAge(int age);
  // The user's age in calendar years (this year minus the birth year; month and day do not
  // count). INVALID_AGE before start-up; with no birthday stored, it first stores this year's
  // 1 January (age 0).
  int GetUserAge();
  // The stored birthday; the zero date when unset or before start-up.
  Utils::DateTime GetUserBirthDay() const;

 private:
  std::unique_ptr<KorvaneApplicationData> _data;
  bool _hasInitilized = false;
  std::optional<ExceptionHandling::ExceptionMailSettings> _exceptionMail;
};

}  // namespace Korvane::Core
