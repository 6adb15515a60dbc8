/*
 * Registers the three shell component types through static calls, with nothing here to stop a
 * repeated run.
 */
#include "game/ui/ScreenShellComponents.h"

#include "engine/serialization/ComponentRegistry.h"
#include "game/ui/UIActivity.h"
#include "game/ui/UIBase.h"
#include "game/ui/UIManager.h"

void RegisterScreenShellComponents() {
  engine::ComponentRegistry::Register<UIBase>();
  engine::ComponentRegistry::Register<UIActivity>();
  engine::ComponentRegistry::Register<UIManager>();
}
