#pragma once
#include <string>
#include <string_view>

#include "korvane/core/PolicyPageUIService.h"
#include "korvane/privacy/UIPrivacyWebView.h"
#include "korvane/privacy/IPrivacyUIService.h"

namespace Korvane::Core::Privacy {

// Shows the privacy policy on a screen made from the prefab "Canvas_Privacy".
class PrivacyUIService : public PolicyPageUIService<IPrivacyUIService, UIPrivacyWebView> {
 public:
  // The id this service is registered under.
  static constexpr std::string_view ServiceId() { return "privacy ui"; }
  // "Canvas_Privacy".
  std::string GetDefaultResourceName() const override { return "Canvas_Privacy"; }
};

}  // namespace Korvane::Core::Privacy
