#pragma once
#include <string>
#include <string_view>

#include "engine/core/LogType.h"
#include "engine/core/Subscription.h"
#include "korvane/exception_handling/IExceptionHandlingService.h"

namespace Korvane::Core::ExceptionHandling {

// Mails each exception line of the log (message and stack trace) to the receiver over SMTP,
// through the engine's mail device: STARTTLS required before the login, the server's
// certificate and host name verified. The send runs in the background; "Email Send Completed"
// is logged when it ends, delivered or not. The addresses, host, port and password come from
// settings (ExceptionMailSettings): nothing is built in, and the password is never logged.
class ExceptionHandlingService : public IExceptionHandlingService {
 public:
  // The id this service is registered under.
  static constexpr std::string_view ServiceId() { return "exceptionHandling"; }
  // The built-in mail settings are empty: a mailer that was never set up sends nothing anywhere.
  static constexpr std::string_view KORVANE_SENDER = "";
  static constexpr std::string_view KORVANE_RECIEVER = "";
  static constexpr std::string_view KORVANE_SMTP_HOST = "";
  static constexpr std::string_view KORVANE_SMTP_PASSWORD = "";
  static constexpr int KORVANE_SMTP_PORT = 25;
  // The product name that ends each mail's subject.
  static constexpr std::string_view PRODUCT_NAME = "Mortwick's Doda";

  void Init(bool enableEmailLogging) override;
  void Disable() override;
  void SetupEmail(std::string_view sender, std::string_view reciever, std::string_view smtpHost,
                  std::string_view smtpPassword, int smtpPort) override;
  bool IsEmailEnabled() const override { return _enableEmailOnException; }
  void SetEmailEnabled(bool on) override { _enableEmailOnException = on; }
  // A file of trusted certificate authorities for the server's certificate (empty: the system's).
  void SetCaFile(std::string_view caFile) { _caFile = std::string(caFile); }

  // Whether the service is listening to the log.
  bool IsListening() const { return _logSubscription.active(); }

 private:
  void OnLogMessage(std::string_view message, std::string_view stackTrace, engine::LogType type);

  bool _enableEmailOnException = false;
  std::string _sender{KORVANE_SENDER};
  std::string _receiver{KORVANE_RECIEVER};
  std::string _smtpPassword{KORVANE_SMTP_PASSWORD};
  std::string _smtpHost{KORVANE_SMTP_HOST};
  int _smtpPort = KORVANE_SMTP_PORT;
  std::string _caFile;
  engine::Subscription _logSubscription;
};

}  // namespace Korvane::Core::ExceptionHandling
