/*
 * Hands out the members of one Values struct, filled at construction and not changed by any method
 * here, so the references returned stay valid for as long as the object lives.
 */
#include "engine/platform/FixedDeviceInfo.h"

#include <utility>

namespace engine {

FixedDeviceInfo::FixedDeviceInfo() = default;
FixedDeviceInfo::FixedDeviceInfo(Values values) : values_(std::move(values)) {}

const std::string& FixedDeviceInfo::deviceUniqueIdentifier() const { return values_.uniqueIdentifier; }
const std::string& FixedDeviceInfo::deviceModel() const { return values_.model; }
const std::string& FixedDeviceInfo::operatingSystem() const { return values_.operatingSystem; }
SystemLanguage FixedDeviceInfo::systemLanguage() const { return values_.language; }
const std::string& FixedDeviceInfo::locale() const { return values_.locale; }

}  // namespace engine
