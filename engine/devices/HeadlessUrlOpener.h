#pragma once
#include <string>
#include <vector>

#include "engine/devices/IUrlOpener.h"

namespace engine {

// The URL opener of hosts without a browser: logs "Open URL: ADDRESS" and remembers it.
class HeadlessUrlOpener : public IUrlOpener {
 public:
  void OpenURL(const std::string& url) override;
  // Every address opened so far.
  const std::vector<std::string>& opened() const { return opened_; }

 private:
  std::vector<std::string> opened_;
};

}  // namespace engine
