#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/IDeviceInfo.h"

namespace devices {

// Device information read from a Linux system. Everything is read once, at construction.
// - unique id: HMAC-SHA256 keyed with kAppKey over the machine id (trimmed), first 16 bytes in
//   lower-case hex, so the id is stable for this machine but differs from the id other apps
//   derive; with no machine id, kFallbackUniqueIdentifier and a warning line.
// - model: the DMI product name ("Linux PC" when there is none).
// - OS: PRETTY_NAME of os-release ("Linux" when there is none).
// - language and locale: LC_ALL, else LC_MESSAGES, else LANG ("C"/"POSIX"/unset: English, en-US).
class LinuxDeviceInfo : public engine::IDeviceInfo {
 public:
  static constexpr std::string_view kAppKey = "doda-companion-app";
  static constexpr std::string_view kFallbackUniqueIdentifier = "00000000000000000000000000000000";

  // Where the values come from; tests point these at files of their own.
  struct Sources {
    std::filesystem::path machineIdFile = "/etc/machine-id";
    std::filesystem::path productNameFile = "/sys/devices/virtual/dmi/id/product_name";
    // Tried in order; the first that exists is read.
    std::vector<std::filesystem::path> osReleaseFiles = {"/etc/os-release", "/usr/lib/os-release"};
    // Reads an environment variable (nothing when unset); the process environment when empty.
    std::function<std::optional<std::string>(const char* name)> getEnv;
  };

  // Reads the system's own files and environment.
  LinuxDeviceInfo();
  // Reads from the given sources.
  explicit LinuxDeviceInfo(Sources sources);
  // Reads the system's files, but the machine id from machineIdFile.
  explicit LinuxDeviceInfo(std::filesystem::path machineIdFile);

  const std::string& deviceUniqueIdentifier() const override { return uniqueIdentifier_; }
  const std::string& deviceModel() const override { return model_; }
  const std::string& operatingSystem() const override { return operatingSystem_; }
  engine::SystemLanguage systemLanguage() const override { return language_; }
  const std::string& locale() const override { return locale_; }

  // This app's identifier for a machine id: 32 lower-case hex characters.
  static std::string UniqueIdentifierFor(std::string_view machineId);
  // A POSIX locale name as a BCP 47 code: "de_DE.UTF-8" -> "de-DE"; "C", "POSIX", "" -> "en-US".
  static std::string LocaleCodeFor(std::string_view posixLocale);

 private:
  std::string uniqueIdentifier_;
  std::string model_;
  std::string operatingSystem_;
  engine::SystemLanguage language_ = engine::SystemLanguage::English;
  std::string locale_;
};

}  // namespace devices
