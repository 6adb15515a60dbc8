#pragma once
#include <functional>
#include <string>

namespace engine {

// Where and as whom a mail is delivered.
struct MailServer {
  std::string host;
  int port = 25;
  // Login name and password; no login is attempted when the password is empty.
  std::string user;
  std::string password;
  // A file of trusted certificate authorities (PEM); empty: the system's.
  std::string caFile;
};

// One plain-text mail.
struct MailMessage {
  std::string from;
  std::string to;
  std::string subject;
  std::string body;
};

// How a send ended.
enum class MailResult {
  Delivered,
  Refused,  // the address or the settings were rejected before anything was sent
  Failed,   // connection, TLS, login or delivery failed
};

// Sends mail in the background. Implementations require TLS (a plain connection is upgraded
// with STARTTLS before any login) and verify the server's certificate chain and host name.
class IMailSender {
 public:
  using Done = std::function<void(MailResult result, const std::string& detail)>;

  virtual ~IMailSender() = default;
  // Starts sending and returns at once; `done` runs later on the main thread, in a frame's
  // host-event phase, whatever the outcome. Safe to call from any thread.
  virtual void Send(const MailServer& server, const MailMessage& message, Done done) = 0;
};

}  // namespace engine
