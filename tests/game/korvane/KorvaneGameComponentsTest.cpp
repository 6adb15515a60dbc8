/*
 * Drives the start-up path from data: components are registered by name, a prefab naming them is
 * instantiated, and one engine frame then starts the layer and opens the analytics session. The
 * headless backend counts the session calls in place of a real service.
 */
#include "game/korvane/KorvaneGameComponents.h"

#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/serialization/ComponentRegistry.h"
#include "game/korvane/AnalyticsManager.h"
#include "korvane/analytics/HeadlessAnalytics.h"
#include "korvane/core/KorvaneComponents.h"
#include "tests/engine/assets/AssetFolder.h"
#include "tests/korvane/application/KorvaneLayerFixture.h"

namespace {

class KorvaneGameComponentsTest : public KorvaneLayerFixture {};

// A scene placing the start-up component before the analytics manager starts the layer and
// opens the analytics session on the first frame.
TEST_F(KorvaneGameComponentsTest, PrefabPlacesTheStartUpAndAnalyticsComponentsByName) {
  // Registration has to come before Instantiate, because the prefab names its components by
  // string.
  Korvane::Core::RegisterKorvaneComponents();
  RegisterKorvaneGameComponents();
  EXPECT_TRUE(engine::ComponentRegistry::Contains("GameStartup"));
  EXPECT_TRUE(engine::ComponentRegistry::Contains("AnalyticsManager"));
  AssetFolder assets;
  assets.Write("prefabs/Startup.json", R"({"nodes": [{"name": "Startup", "children": [
      {"name": "GameStartup", "components": [{"component": "GameStartup"}]},
      {"name": "AnalyticsManager", "components": [{"component": "AnalyticsManager"}]}]}]})");
  // Declared before the engine so that it is destroyed after it, and installed before the frame
  // that opens the session, which it must count.
  Korvane::Core::Analytics::HeadlessAnalytics twin;
  AppCenterAnalytics::SetBackend(&twin);
  engine::Engine engine;
  ASSERT_NE(engine::Resources::Instantiate("Startup"), nullptr);
  engine.RunFrame();
  EXPECT_TRUE(app().IsInitilized());
  ASSERT_TRUE(AnalyticsManager::HasInstance());
  EXPECT_TRUE(AnalyticsManager::instance()->sessionOpen());
  EXPECT_EQ(twin.sessionCalls().open, 1);
}

}  // namespace
