#pragma once
#include <string>
#include <vector>

#include "engine/devices/IShareSheet.h"

namespace engine {

// The share chooser of hosts without a screen: logs "Share: PATH (MIME) TITLE", keeps the path
// and has the user back in the next frame with the outcome it is set to (Shared unless a test
// says otherwise).
class HeadlessShareSheet : public IShareSheet {
 public:
  void Share(const std::string& path, const std::string& mime, const std::string& title, Done done) override;
  const std::vector<std::string>& shared() const { return shared_; }
  // How the next shares end.
  void SetOutcome(ShareOutcome outcome) { outcome_ = outcome; }

 private:
  std::vector<std::string> shared_;
  ShareOutcome outcome_ = ShareOutcome::Shared;
};

}  // namespace engine
