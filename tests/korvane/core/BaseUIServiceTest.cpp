/*
 * Checks how BaseUIService makes, replaces and drops its screen, and how it runs its callbacks.
 * Init instantiates a prefab by name and keeps the node as canvas(); Dismiss forgets that pointer
 * at once, while the node itself lives until the frame ends. Tests therefore hold an engine::Ref
 * to the old node and call RunFrame before checking that it is gone.
 */
#include "korvane/core/BaseUIService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "tests/engine/assets/AssetFolder.h"
#include "tests/korvane/core/LogLines.h"

namespace {

class TestUIService : public Korvane::Core::BaseUIService {
 public:
  std::string GetDefaultResourceName() const override { return "Canvas_Test"; }
  int dismissals = 0;
  // Counts the calls and then passes them on, so a test can tell that Init itself dismissed the
  // old screen.
  void Dismiss() override {
    ++dismissals;
    BaseUIService::Dismiss();
  }
};

class BaseUIServiceTest : public ::testing::Test {
 protected:
  BaseUIServiceTest() {
    // Stored hidden: the service shows its copy all the same.
    assets.Write("prefabs/Canvas_Test.json", R"({"nodes": [{"name": "Canvas_Test", "active": false,
        "children": [{"name": "Panel"}]}]})");
    // Has no Panel child, which is how a test tells the two prefabs apart.
    assets.Write("prefabs/Canvas_Other.json", R"({"nodes": [{"name": "Canvas_Other"}]})");
  }

  AssetFolder assets;
  // Declared before `service`, so it is destroyed after it and outlives the service that holds one
  // of its nodes.
  engine::Engine engine;
  TestUIService service;
  LogLines log;
};

using Lines = std::vector<std::string>;

TEST_F(BaseUIServiceTest, InitWithNoNameMakesTheDefaultPrefabActiveAndSurvivingSceneSwitches) {
  service.Init();
  EXPECT_EQ(service.uiResourceName(), "Canvas_Test");
  engine::Node* canvas = service.canvas();
  ASSERT_NE(canvas, nullptr);
  EXPECT_NE(canvas->Find("Panel"), nullptr);
  EXPECT_TRUE(canvas->activeInHierarchy());
  EXPECT_TRUE(canvas->surviveScene());
  EXPECT_EQ(canvas->scene(), &engine.persistentScene());
  EXPECT_TRUE(log.OfType(engine::LogType::Error).empty());
}

TEST_F(BaseUIServiceTest, InitWithANameUsesThatPrefab) {
  service.Init("Canvas_Other");
  EXPECT_EQ(service.uiResourceName(), "Canvas_Other");
  ASSERT_NE(service.canvas(), nullptr);
  EXPECT_EQ(service.canvas()->Find("Panel"), nullptr);
}

TEST_F(BaseUIServiceTest, MakingTheScreenAgainDismissesTheOldOne) {
  service.Init();
  engine::Ref<engine::Node> first(service.canvas());
  service.Init();
  // The first Init had no screen to replace, so two calls give one dismissal.
  EXPECT_EQ(service.dismissals, 1);
  ASSERT_NE(service.canvas(), nullptr);
  EXPECT_NE(service.canvas(), first.get());
  engine.RunFrame();
  EXPECT_FALSE(first) << "the old screen is destroyed at the end of the frame";
  // The frame destroys the old node only; the replacement stays.
  EXPECT_NE(service.canvas(), nullptr);
}

TEST_F(BaseUIServiceTest, DismissDestroysAndForgetsTheScreen) {
  service.Init();
  engine::Ref<engine::Node> canvas(service.canvas());
  service.Dismiss();
  EXPECT_EQ(service.canvas(), nullptr);
  engine.RunFrame();
  EXPECT_FALSE(canvas);
  service.Dismiss();  // with no screen: nothing to do
  EXPECT_EQ(service.canvas(), nullptr);
}

TEST_F(BaseUIServiceTest, MissingPrefabLogsAndLeavesNoScreen) {
  service.Init("Canvas_Nowhere");
  EXPECT_EQ(service.canvas(), nullptr);
  Lines errors = log.OfType(engine::LogType::Error);
  ASSERT_FALSE(errors.empty());
  // Other errors may come before it; this one has to be the last.
  EXPECT_EQ(errors.back(), "Missing UI Resource");
  Lines warnings = log.OfType(engine::LogType::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("Canvas_Nowhere"), std::string::npos) << warnings[0];
}

TEST_F(BaseUIServiceTest, DoneCallbacksRunInTheOrderAddedAndAllStay) {
  std::vector<int> calls;
  service.OnDoneClick();  // none added: nothing happens
  service.SetOnDoneCallback([&] { calls.push_back(1); });
  service.SetOnDoneCallback([&] {
    calls.push_back(2);
    // Runs on each click: the first adds one callback 3 for the second click, and the second click
    // adds another for the third.
    service.SetOnDoneCallback([&] { calls.push_back(3); });
  });
  service.OnDoneClick();
  EXPECT_EQ(calls, (std::vector<int>{1, 2})) << "a callback added while they run waits for the next click";
  calls.clear();
  service.OnDoneClick();
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
}

}  // namespace
