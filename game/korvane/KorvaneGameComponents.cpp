#include "game/korvane/KorvaneGameComponents.h"

#include "engine/serialization/ComponentRegistry.h"
#include "game/korvane/AnalyticsManager.h"
#include "game/korvane/BuildValues.h"
#include "korvane/debug_menu/UIDebugMenu.h"

void RegisterKorvaneGameComponents() {
  engine::ComponentRegistry::Register<AnalyticsManager>();
  // The platform layer's debug menu shows this build's stamp.
  Korvane::Core::DebugMenu::UIDebugMenu::SetBuildVersion(BuildValues::BUILD_VERSION);
}
