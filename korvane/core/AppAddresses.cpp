#include "korvane/core/AppAddresses.h"

#include <cctype>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/JsonFile.h"
#include "engine/core/Debug.h"
#include "engine/devices/Devices.h"
#include "engine/devices/IUrlOpener.h"

namespace Korvane::Core {

AppAddresses& AppAddresses::Current() {
  static AppAddresses addresses;
  return addresses;
}

namespace {
AppAddresses::Unavailable& OnUnavailable() {
  static AppAddresses::Unavailable handler;
  return handler;
}
}  // namespace

bool AppAddresses::IsPlaceholder(std::string_view address) {
  std::string_view host = address;
  if (auto scheme = host.find("://"); scheme != std::string_view::npos) {
    host.remove_prefix(scheme + 3);
  } else if (host.starts_with("mailto:")) {
    host.remove_prefix(7);
  }
  if (auto at = host.find('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
  // Cuts port, path, query and fragment; with none of them, find_first_of gives npos and substr
  // keeps the whole host.
  host = host.substr(0, host.find_first_of("/:?#"));
  std::string lower(host);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (!lower.empty() && lower.back() == '.') lower.pop_back();
  return lower == "example" || lower.ends_with(".example");
}

void AppAddresses::Open(const std::string& address) {
  if (!IsPlaceholder(address)) {
    engine::Devices::urlOpener()->OpenURL(address);
    return;
  }
  engine::Debug::LogWarning(fmt::format("Address not set up for this app: {} (set it in {})", address, FILE_NAME));
  // An empty std::function tests false; calling it would throw std::bad_function_call.
  if (const Unavailable& handler = OnUnavailable()) handler(address);
}

void AppAddresses::SetOnUnavailable(Unavailable onUnavailable) { OnUnavailable() = std::move(onUnavailable); }

bool AppAddresses::Load(const std::filesystem::path& file, std::string& error) {
  error.clear();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return true;
  nlohmann::json j;
  std::vector<engine::AssetError> errors;
  if (!engine::JsonFile::Read(file, j, errors)) {
    error = errors.empty() ? file.string() + ": unreadable" : errors.front().ToString();
    return false;
  }
  if (!j.is_object()) {
    error = file.string() + ": expected an object";
    return false;
  }
  // Fields are read into a copy, so a bad supportEmail after a good privacyPolicy leaves the
  // addresses in use untouched.
  AppAddresses read = Current();
  for (auto [key, field] : {std::pair{"privacyPolicy", &read.privacyPolicy}, std::pair{"productPage", &read.productPage},
                            std::pair{"supportEmail", &read.supportEmail}}) {
    auto it = j.find(key);
    if (it == j.end()) continue;
    if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
      error = fmt::format("{}: /{}: expected a non-empty text", file.string(), key);
      return false;
    }
    *field = it->get<std::string>();
  }
  Current() = read;
  return true;
}

}  // namespace Korvane::Core
