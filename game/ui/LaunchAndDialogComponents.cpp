/*
 * Adds the launch, home and dialog component types to the engine's component registry, one static
 * Register call per type. There is no guard against a second run, and a type added to this layer
 * needs its own include and call here.
 */
#include "game/ui/LaunchAndDialogComponents.h"

#include "engine/serialization/ComponentRegistry.h"
#include "game/splash/UISplashMovie.h"
#include "game/ui/UIHome.h"
#include "game/ui/UIMainMenuButton.h"
#include "game/ui/dialogs/UIDialogConfirm.h"
#include "game/ui/dialogs/UIDialogEnterTime.h"
#include "game/ui/dialogs/UIDialogMessage.h"
#include "game/ui/dialogs/UIDialogPrankActivateTimer.h"

void RegisterLaunchAndDialogComponents() {
  engine::ComponentRegistry::Register<UISplashMovie>();
  engine::ComponentRegistry::Register<UIHome>();
  engine::ComponentRegistry::Register<UIMainMenuButton>();
  engine::ComponentRegistry::Register<UIDialogConfirm>();
  engine::ComponentRegistry::Register<UIDialogEnterTime>();
  engine::ComponentRegistry::Register<UIDialogMessage>();
  engine::ComponentRegistry::Register<UIDialogPrankActivateTimer>();
}
