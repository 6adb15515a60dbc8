#pragma once
#include <string>

#include "engine/platform/IDeviceInfo.h"

namespace engine {

// Device information that is given, not read from the system: the headless twin and the
// backend SystemInfo uses when none is set.
class FixedDeviceInfo : public IDeviceInfo {
 public:
  // The values reported; the defaults are the headless host's device.
  struct Values {
    std::string uniqueIdentifier = "0123456789abcdef0123456789abcdef";
    std::string model = "Headless Device";
    std::string operatingSystem = "Headless";
    SystemLanguage language = SystemLanguage::English;
    std::string locale = "en-US";
  };

  // The default values above.
  FixedDeviceInfo();
  // Reports the given values.
  explicit FixedDeviceInfo(Values values);

  const std::string& deviceUniqueIdentifier() const override;
  const std::string& deviceModel() const override;
  const std::string& operatingSystem() const override;
  SystemLanguage systemLanguage() const override;
  const std::string& locale() const override;

 private:
  Values values_;
};

}  // namespace engine
