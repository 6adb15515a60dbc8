#pragma once
#include <string>
#include <string_view>

#include "engine/platform/IDeviceInfo.h"
#include "engine/platform/SystemLanguage.h"

namespace engine {

// A field of device information that a host can override.
enum class DeviceInfoField { UniqueIdentifier, Model, OperatingSystem, Language, Locale };

// The device information the app reads: the current backend's values, except for the fields a
// host has overridden (the headless host's `device ...` commands).
class SystemInfo {
 public:
  // Makes info the current backend (nullptr: back to the fixed default values). The backend
  // must outlive its use; SystemInfo does not own it. Overrides stay in force.
  static void SetBackend(IDeviceInfo* info);
  // The current backend (never null).
  static const IDeviceInfo& backend();

  // This device's identifier for this app.
  static const std::string& deviceUniqueIdentifier();
  // The device's model name.
  static const std::string& deviceModel();
  // The operating system's description.
  static const std::string& operatingSystem();
  // The system language.
  static SystemLanguage systemLanguage();
  // The system language's name ("English", "German", ...).
  static std::string_view systemLanguageName();
  // The user's locale code ("en-US").
  static const std::string& locale();

  // Reports value for field from now on, whatever the backend says. The language is given by
  // name ("German"); an unknown name is refused (false) and changes nothing. Each field stands
  // alone: overriding the language leaves the locale as it was.
  static bool Override(DeviceInfoField field, std::string_view value);
  // Goes back to the backend's value for field.
  static void ClearOverride(DeviceInfoField field);
  // Goes back to the backend's values for every field.
  static void ClearOverrides();
};

}  // namespace engine
