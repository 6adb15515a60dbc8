/*
 * Checks that the widget helper components can be placed by name in a prefab, with their fields
 * and references bound. It registers the components, writes a small prefab into a temporary asset
 * folder, instantiates it and reads the result back from the nodes.
 */
#include "game/ui/WidgetHelperComponents.h"

#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/serialization/ComponentRegistry.h"
#include "engine/serialization/EngineComponents.h"
#include "engine/ui/Scrollbar.h"
#include "game/ui/UIListController.h"
#include "game/utils/ObjectPooler.h"
#include "tests/engine/assets/AssetFolder.h"

namespace {

TEST(WidgetHelperComponentsTest, ScenesPlaceTheHelpersByNameWithTheirFields) {
  // The prefab also uses the engine's Scrollbar, so both registrations have to come before it is
  // instantiated.
  engine::RegisterEngineComponents();
  RegisterWidgetHelperComponents();
  for (const char* name : {"UIListController", "ObjectPooler", "PooledObject", "UIButtonRotation", "UIKvButton",
                           "UIKvSpriteShowButton", "KvDropdown", "AnimCartHead", "AnimJiggler", "CharacterCapsule"}) {
    EXPECT_TRUE(engine::ComponentRegistry::Contains(name)) << name;
  }
  AssetFolder assets;
  // Reference paths begin at the prefab's own root, as in Lists/Bar, while the root->Find calls
  // below leave that name out.
  assets.Write("prefabs/Lists.json", R"({"nodes": [{"name": "Lists", "children": [
      {"name": "Bar", "components": [{"component": "Scrollbar"}]},
      {"name": "List", "components": [{"component": "UIListController", "numColumns": 3, "defaultHeight": 80,
                                       "variableSize": true, "mainScrollbar": "Lists/Bar"}],
       "children": [{"name": "Row"}]},
      {"name": "Pool", "components": [{"component": "ObjectPooler", "autoPoolChildren": true,
                                       "attachToOnGet": "Lists/List"}],
       "children": [{"name": "Spark"}, {"name": "Spark"}]}]}]})");
  engine::Engine engine;
  engine::Node* root = engine::Resources::Instantiate("Lists");
  ASSERT_NE(root, nullptr);
  auto* list = root->Find("List")->GetComponent<UIListController>();
  EXPECT_EQ(list->numColumns, 3);
  EXPECT_FLOAT_EQ(list->defaultHeight, 80);
  EXPECT_TRUE(list->variableSize);
  EXPECT_EQ(list->mainScrollbar.get(), root->Find("Bar")->GetComponent<engine::Scrollbar>());
  EXPECT_EQ(list->markerTemplate(), root->Find("List/Row"));
  auto* pool = root->Find("Pool")->GetComponent<ObjectPooler>();
  // Both Spark children are in the pool without a frame having been run by the test, and Get moves
  // the one it hands out under the attachToOnGet node.
  EXPECT_EQ(pool->freeCount(), 2);
  EXPECT_EQ(pool->Get()->parent(), root->Find("List"));
}

}  // namespace
