#pragma once
#include <string>

namespace engine {

// Opens a web address in the system's browser.
class IUrlOpener {
 public:
  virtual ~IUrlOpener() = default;
  // Hands the address to the browser; failures are logged, never thrown.
  virtual void OpenURL(const std::string& url) = 0;
};

}  // namespace engine
