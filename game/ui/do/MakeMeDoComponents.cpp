#include "game/ui/do/MakeMeDoComponents.h"

#include "engine/serialization/ComponentRegistry.h"
#include "game/ui/WidgetHelperComponents.h"
#include "game/ui/do/UIMakeMeDo.h"
#include "game/ui/do/UIRecentPrankButton.h"

void RegisterMakeMeDoComponents() {
  // The carousel and the recent list are made of the widget helpers (registering again is harmless).
  RegisterWidgetHelperComponents();
  engine::ComponentRegistry::Register<UIMakeMeDo>();
  engine::ComponentRegistry::Register<UIRecentPrankButton>();
}
