#pragma once
#include <string>
#include <string_view>

#include "korvane/core/PolicyPageUIService.h"
#include "korvane/eula/UIEULAWebView.h"
#include "korvane/eula/IEULAUIService.h"

namespace Korvane::Core::EULA {

// Shows the end-user licence agreement on a screen made from the prefab "Canvas_EULA".
class EULAUIService : public PolicyPageUIService<IEULAUIService, UIEULAWebView> {
 public:
  // The id this service is registered under.
  static constexpr std::string_view ServiceId() { return "eula ui"; }
  // "Canvas_EULA".
  std::string GetDefaultResourceName() const override { return "Canvas_EULA"; }
};

}  // namespace Korvane::Core::EULA
