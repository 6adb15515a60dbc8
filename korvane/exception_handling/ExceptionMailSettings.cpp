/*
 * Reads the mailer's settings from a JSON file, checking each value's type before taking it, and
 * sums them up as text for display. Load stops at the first problem and describes it in error; an
 * empty result with an empty error means that no file was found.
 */
#include "korvane/exception_handling/ExceptionMailSettings.h"

#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/JsonFile.h"

namespace Korvane::Core::ExceptionHandling {

std::optional<ExceptionMailSettings> ExceptionMailSettings::Load(const std::filesystem::path& file,
                                                                 std::string& error) {
  error.clear();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  nlohmann::json j;
  std::vector<engine::AssetError> errors;
  if (!engine::JsonFile::Read(file, j, errors)) {
    error = errors.empty() ? file.string() + ": unreadable" : errors.front().ToString();
    return std::nullopt;
  }
  if (!j.is_object()) {
    error = file.string() + ": expected an object";
    return std::nullopt;
  }
  ExceptionMailSettings s;
  // Returns false only after setting error. An absent optional key keeps its default: with
  // "enabled" false a missing "host" passes, but with it true both a missing and an empty "host"
  // fail.
  auto text = [&](const char* key, std::string& out, bool required) {
    auto it = j.find(key);
    if (it == j.end()) {
      if (required) error = fmt::format("{}: /{}: missing (a text)", file.string(), key);
      return !required;
    }
    if (!it->is_string() || (required && it->get_ref<const std::string&>().empty())) {
      error = fmt::format("{}: /{}: expected a non-empty text", file.string(), key);
      return false;
    }
    out = it->get<std::string>();
    return true;
  };
  // Must be read before the texts, because it decides whether sender, receiver and host are
  // required.
  if (auto it = j.find("enabled"); it != j.end()) {
    if (!it->is_boolean()) {
      error = file.string() + ": /enabled: expected true or false";
      return std::nullopt;
    }
    s.enabled = it->get<bool>();
  }
  if (auto it = j.find("port"); it != j.end()) {
    // Compared as 64 bits before narrowing to int, so that 4294967883 is refused and not cut down
    // to 587. A quoted "587" or 587.0 is refused too.
    if (!it->is_number_integer() || it->get<int64_t>() < 1 || it->get<int64_t>() > 65535) {
      error = file.string() + ": /port: expected a port number 1 to 65535";
      return std::nullopt;
    }
    s.port = it->get<int>();
  }
  if (!text("sender", s.sender, s.enabled) || !text("receiver", s.receiver, s.enabled) ||
      !text("host", s.host, s.enabled) || !text("password", s.password, false) || !text("caFile", s.caFile, false)) {
    return std::nullopt;
  }
  // A password others can read is no secret: like ssh's keys, the file must be the owner's alone.
  using std::filesystem::perms;
  const perms mode = std::filesystem::status(file, ec).permissions();
  // Only the read bits of group and others count: mode 0640 is refused and 0600 passes. A file
  // without a password is not held to this.
  if (!s.password.empty() && !ec && (mode & (perms::group_read | perms::others_read)) != perms::none) {
    error = file.string() + ": holds a password but others can read it (chmod 600 it)";
    return std::nullopt;
  }
  return s;
}

std::string ExceptionMailSettings::Describe() const {
  if (!enabled) return "off";
  return fmt::format("on, from {} to {} through {}:{}{}", sender, receiver, host, port,
                     caFile.empty() ? "" : ", trusting " + caFile);
}

}  // namespace Korvane::Core::ExceptionHandling
