/*
 * Turns exception entries of the log into mails. Init subscribes to the log, and OnLogMessage
 * filters the entries and builds a message and a server record from the stored settings for the
 * mail device. The settings are read per mail, so SetupEmail may be called before or after Init.
 */
#include "korvane/exception_handling/ExceptionHandlingService.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/devices/Devices.h"
#include "engine/devices/IMailSender.h"

namespace Korvane::Core::ExceptionHandling {

void ExceptionHandlingService::Init(bool enableEmailLogging) {
  // The lambda holds a bare this, so the service must stay at its address while it listens. The
  // subscription is the last member and is therefore destroyed first, before the strings that the
  // handler reads.
  _logSubscription = engine::Debug::OnLogMessage(
      [this](std::string_view message, std::string_view stackTrace, engine::LogType type) {
        OnLogMessage(message, stackTrace, type);
      });
  _enableEmailOnException = enableEmailLogging;
}

void ExceptionHandlingService::Disable() { _logSubscription = {}; }

void ExceptionHandlingService::SetupEmail(std::string_view sender, std::string_view reciever,
                                          std::string_view smtpHost, std::string_view smtpPassword, int smtpPort) {
  _sender = std::string(sender);
  _receiver = std::string(reciever);
  _smtpHost = std::string(smtpHost);
  _smtpPassword = std::string(smtpPassword);
  _smtpPort = smtpPort;
}

void ExceptionHandlingService::OnLogMessage(std::string_view message, std::string_view stackTrace,
                                            engine::LogType type) {
  // This also prevents a loop: the lines logged on completion come back through this listener, but
  // not as exceptions.
  if (type != engine::LogType::Exception || !_enableEmailOnException) return;
  engine::MailMessage mail;
  mail.from = _sender;
  mail.to = _receiver;
  mail.subject = "Exception Log:" + std::string(PRODUCT_NAME);
  mail.body = "Output:\n" + std::string(message) + "\n\nStack:\n" + std::string(stackTrace);
  engine::MailServer server;
  server.host = _smtpHost;
  server.port = _smtpPort;
  // The sender's address doubles as the login name.
  server.user = _sender;
  server.password = _smtpPassword;
  server.caFile = _caFile;
  // The completion outlives nothing it needs: it only logs. A mail that did not go says why
  // first, for whoever sets up the mail settings (the detail never holds the password).
  engine::Devices::mail()->Send(server, mail, [where = fmt::format("{}:{}", _smtpHost, _smtpPort)](
                                                  engine::MailResult result, const std::string& detail) {
    if (result != engine::MailResult::Delivered) {
      engine::Debug::LogWarning(fmt::format("Exception mail to {} not sent: {}", where,
                                            detail.empty() ? std::string("no reason given") : detail));
    }
    engine::Debug::Log("Email Send Completed");
  });
}

}  // namespace Korvane::Core::ExceptionHandling
