#pragma once
#include <string>

#include "engine/platform/SystemLanguage.h"

namespace engine {

// What the device says about itself. Values are fixed for the life of the backend.
class IDeviceInfo {
 public:
  virtual ~IDeviceInfo() = default;
  // An identifier of this device for this app: 32 lower-case hex characters.
  virtual const std::string& deviceUniqueIdentifier() const = 0;
  // The device's model name ("Pixel 7", "ThinkPad X1 Carbon").
  virtual const std::string& deviceModel() const = 0;
  // The operating system's description ("Debian GNU/Linux 12 (bookworm)").
  virtual const std::string& operatingSystem() const = 0;
  // The language the user set the system to.
  virtual SystemLanguage systemLanguage() const = 0;
  // The user's locale as a BCP 47 code ("en-US", "de-DE", "fr").
  virtual const std::string& locale() const = 0;
};

}  // namespace engine
