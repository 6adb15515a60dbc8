#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace Korvane::Core::ExceptionHandling {

// The error mailer's settings, read from a JSON file the developer puts in the app's data
// folder ("exception-mail.json"):
//   {"enabled": true, "sender": "app@example.org", "receiver": "dev@example.org",
//    "host": "smtp.example.org", "port": 587, "password": "...", "caFile": "/path/ca.pem"}
// "port" defaults to 25, "password" to none (no login) and "caFile" to the system's
// authorities. With "enabled" false or absent the app registers no mailer. A file with a password
// must be readable by its owner only (chmod 600); otherwise it is refused.
struct ExceptionMailSettings {
  static constexpr const char* FILE_NAME = "exception-mail.json";

  bool enabled = false;
  std::string sender;
  std::string receiver;
  std::string host;
  int port = 25;
  std::string password;
  std::string caFile;

  // Reads the settings; nothing (and `error` set) when the file is unreadable, a field is wrong
  // or a password in it is readable by others. A missing file gives nothing with `error` empty.
  static std::optional<ExceptionMailSettings> Load(const std::filesystem::path& file, std::string& error);
  // "on, from SENDER to RECEIVER through HOST:PORT" (never the password).
  std::string Describe() const;
};

}  // namespace Korvane::Core::ExceptionHandling
