/*
 * Hands the platform layer's component types to the engine's ComponentRegistry in one function, so
 * the caller needs none of their headers.
 */
#include "korvane/core/KorvaneComponents.h"

#include "engine/serialization/ComponentRegistry.h"
#include "korvane/age_verification/UIAgeVerification.h"
#include "korvane/application/GameStartup.h"
#include "korvane/consumer_care/UIConsumerCare.h"
#include "korvane/eula/UIEULAWebView.h"
#include "korvane/privacy/UIPrivacyWebView.h"
#include "korvane/debug_menu/UIDebugFPSDisplay.h"
#include "korvane/debug_menu/UIDebugMenu.h"

namespace Korvane::Core {

void RegisterKorvaneComponents() {
  engine::ComponentRegistry::Register<GameStartup>();
  engine::ComponentRegistry::Register<EULA::UIEULAWebView>();
  engine::ComponentRegistry::Register<Privacy::UIPrivacyWebView>();
  engine::ComponentRegistry::Register<AgeVerification::UIAgeVerification>();
  // ConsumerCareUIService searches its prefab copy for this type; when it finds none, it shows and
  // hides the root node instead and has no text field to fill.
  engine::ComponentRegistry::Register<ConsumerCare::UIConsumerCare>();
  engine::ComponentRegistry::Register<DebugMenu::UIDebugMenu>();
  engine::ComponentRegistry::Register<DebugMenu::UIDebugFPSDisplay>();
}

}  // namespace Korvane::Core
