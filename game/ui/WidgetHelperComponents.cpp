/*
 * Hands ten helper component types to the component registry, one Register call for each, and does
 * no other work.
 */
#include "game/ui/WidgetHelperComponents.h"

#include "engine/serialization/ComponentRegistry.h"
#include "game/ui/AnimCartHead.h"
#include "game/ui/AnimJiggler.h"
#include "game/ui/KvDropdown.h"
#include "game/ui/UIButtonRotation.h"
#include "game/ui/UIKvButton.h"
#include "game/ui/UIKvSpriteShowButton.h"
#include "game/ui/UIListController.h"
#include "game/utils/ObjectPooler.h"
#include "game/utils/CharacterCapsule.h"
#include "game/utils/PooledObject.h"

// Each call names its type as a template argument, so adding a helper component takes both its
// header above and a line here.
void RegisterWidgetHelperComponents() {
  engine::ComponentRegistry::Register<UIListController>();
  engine::ComponentRegistry::Register<ObjectPooler>();
  engine::ComponentRegistry::Register<PooledObject>();
  engine::ComponentRegistry::Register<UIButtonRotation>();
  engine::ComponentRegistry::Register<UIKvButton>();
  engine::ComponentRegistry::Register<UIKvSpriteShowButton>();
  engine::ComponentRegistry::Register<KvDropdown>();
  engine::ComponentRegistry::Register<AnimCartHead>();
  engine::ComponentRegistry::Register<AnimJiggler>();
  engine::ComponentRegistry::Register<CharacterCapsule>();
}
