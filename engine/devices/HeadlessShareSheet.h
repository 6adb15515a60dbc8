#pragma once
#include <string>
#include <vector>

#include "engine/devices/IShareSheet.h"

namespace engine {

// The share chooser of hosts without a screen: logs "Share: PATH (MIME) TITLE", keeps the path
// and has the user back in the next frame.
class HeadlessShareSheet : public IShareSheet {
 public:
  bool Share(const std::string& path, const std::string& mime, const std::string& title,
             std::function<void()> done) override;
  const std::vector<std::string>& shared() const { return shared_; }

 private:
  std::vector<std::string> shared_;
};

}  // namespace engine
