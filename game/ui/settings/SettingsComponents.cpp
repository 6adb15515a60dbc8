/*
 * Adds the settings, licence and privacy screen types to the engine's component registry in one
 * call, creating no screen itself.
 */
#include "game/ui/settings/SettingsComponents.h"

#include "engine/serialization/ComponentRegistry.h"
#include "game/ui/settings/UIEULA.h"
#include "game/ui/settings/UIPrivacyPolicy.h"
#include "game/ui/settings/UISettings.h"

void RegisterSettingsComponents() {
  engine::ComponentRegistry::Register<UISettings>();
  engine::ComponentRegistry::Register<UIEULA>();
  engine::ComponentRegistry::Register<UIPrivacyPolicy>();
}
