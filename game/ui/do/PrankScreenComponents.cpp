/*
 * Makes three screen types known to the component registry, which has to happen before a scene
 * using them is loaded.
 */
#include "game/ui/do/PrankScreenComponents.h"

#include "engine/serialization/ComponentRegistry.h"
#include "game/ui/do/UIMode.h"
#include "game/ui/do/UIPrankDetail.h"
#include "game/ui/do/UIPrankInProgress.h"

void RegisterPrankScreenComponents() {
  engine::ComponentRegistry::Register<UIMode>();
  engine::ComponentRegistry::Register<UIPrankInProgress>();
  engine::ComponentRegistry::Register<UIPrankDetail>();
}
