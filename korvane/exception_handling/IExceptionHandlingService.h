#pragma once
#include <string_view>

namespace Korvane::Core::ExceptionHandling {

// Mails every logged exception to the developers.
class IExceptionHandlingService {
 public:
  virtual ~IExceptionHandlingService() = default;
  // Starts listening to the log; mails go out only while enableEmailLogging (or a later
  // SetEmailEnabled) is on.
  virtual void Init(bool enableEmailLogging) = 0;
  // Stops listening to the log; the on/off flag stays as it was.
  virtual void Disable() = 0;
  // Replaces the five mail settings.
  virtual void SetupEmail(std::string_view sender, std::string_view reciever, std::string_view smtpHost,
                          std::string_view smtpPassword, int smtpPort) = 0;
  virtual bool IsEmailEnabled() const = 0;
  virtual void SetEmailEnabled(bool on) = 0;
};

}  // namespace Korvane::Core::ExceptionHandling
