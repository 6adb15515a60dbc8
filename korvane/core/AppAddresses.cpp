#include "korvane/core/AppAddresses.h"

#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/JsonFile.h"

namespace Korvane::Core {

AppAddresses& AppAddresses::Current() {
  static AppAddresses addresses;
  return addresses;
}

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
