#include "korvane/core/KorvaneComponents.h"

#include "engine/serialization/ComponentRegistry.h"
#include "korvane/age_verification/UIAgeVerification.h"
#include "korvane/application/GameStartup.h"
#include "korvane/eula/UIEULAWebView.h"
#include "korvane/privacy/UIPrivacyWebView.h"

namespace Korvane::Core {

void RegisterKorvaneComponents() {
  engine::ComponentRegistry::Register<GameStartup>();
  engine::ComponentRegistry::Register<EULA::UIEULAWebView>();
  engine::ComponentRegistry::Register<Privacy::UIPrivacyWebView>();
  engine::ComponentRegistry::Register<AgeVerification::UIAgeVerification>();
}

}  // namespace Korvane::Core
