/*
 * Answers questions about the device from two layers: an optional override per field and, below
 * it, the current backend or the built-in fixed values. Each getter looks at its override first
 * and asks the backend only when there is none. Both layers sit in one process-wide state, so
 * swapping the backend leaves the overrides alone.
 */
#include "engine/platform/SystemInfo.h"

#include <optional>

#include "engine/platform/FixedDeviceInfo.h"

namespace engine {

namespace {

// An empty optional means "ask the backend"; an override set to empty text still counts as one.
struct State {
  FixedDeviceInfo fixed;
  const IDeviceInfo* backend = nullptr;
  std::optional<std::string> uniqueIdentifier;
  std::optional<std::string> model;
  std::optional<std::string> operatingSystem;
  std::optional<SystemLanguage> language;
  std::optional<std::string> locale;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

void SystemInfo::SetBackend(IDeviceInfo* info) { state().backend = info; }

const IDeviceInfo& SystemInfo::backend() {
  State& s = state();
  return s.backend ? *s.backend : s.fixed;
}

const std::string& SystemInfo::deviceUniqueIdentifier() {
  // The returned reference points into the override or the backend's own string, so a caller that
  // keeps the value past a later override, clear or backend change should copy it.
  const auto& o = state().uniqueIdentifier;
  return o ? *o : backend().deviceUniqueIdentifier();
}

const std::string& SystemInfo::deviceModel() {
  const auto& o = state().model;
  return o ? *o : backend().deviceModel();
}

const std::string& SystemInfo::operatingSystem() {
  const auto& o = state().operatingSystem;
  return o ? *o : backend().operatingSystem();
}

SystemLanguage SystemInfo::systemLanguage() {
  const auto& o = state().language;
  return o ? *o : backend().systemLanguage();
}

std::string_view SystemInfo::systemLanguageName() { return ToString(systemLanguage()); }

const std::string& SystemInfo::locale() {
  const auto& o = state().locale;
  return o ? *o : backend().locale();
}

bool SystemInfo::Override(DeviceInfoField field, std::string_view value) {
  State& s = state();
  switch (field) {
    case DeviceInfoField::UniqueIdentifier: s.uniqueIdentifier = std::string(value); return true;
    case DeviceInfoField::Model: s.model = std::string(value); return true;
    case DeviceInfoField::OperatingSystem: s.operatingSystem = std::string(value); return true;
    case DeviceInfoField::Locale: s.locale = std::string(value); return true;
    case DeviceInfoField::Language:
      // Parsed before anything is stored, so an unknown name keeps an earlier language override in
      // force.
      if (auto language = SystemLanguageFromName(value)) {
        s.language = *language;
        return true;
      }
      return false;
  }
  // Reached only by a number cast to DeviceInfoField that matches no enumerator.
  return false;
}

void SystemInfo::ClearOverride(DeviceInfoField field) {
  State& s = state();
  switch (field) {
    case DeviceInfoField::UniqueIdentifier: s.uniqueIdentifier.reset(); break;
    case DeviceInfoField::Model: s.model.reset(); break;
    case DeviceInfoField::OperatingSystem: s.operatingSystem.reset(); break;
    case DeviceInfoField::Language: s.language.reset(); break;
    case DeviceInfoField::Locale: s.locale.reset(); break;
  }
}

void SystemInfo::ClearOverrides() {
  // A field added to DeviceInfoField must be listed here too, or its override survives this call.
  for (auto f : {DeviceInfoField::UniqueIdentifier, DeviceInfoField::Model, DeviceInfoField::OperatingSystem,
                 DeviceInfoField::Language, DeviceInfoField::Locale}) {
    ClearOverride(f);
  }
}

}  // namespace engine
