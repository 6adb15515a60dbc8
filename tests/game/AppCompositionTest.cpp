/*
 * Tests how the app is put together: where it looks for its assets, which scene it starts with,
 * who supplies the BLEManager node, and whether registered components copy fully. Scene files and
 * folders are written under a temporary directory, and the composition is then pointed at it. The
 * composition works through process-wide state, such as the current tween manager, the current
 * event system and the resource root, so the fixture clears it after each test. The copy test
 * needs no scenes: it walks the component registry once the app's types are in it.
 */
#include "game/AppComposition.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/serialization/ComponentRegistry.h"
#include "engine/serialization/FieldFinder.h"
#include "engine/serialization/FieldText.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/EventSystem.h"
#include "game/comms/BLEManager.h"
#include "tests/devices/system/TempDir.h"
#include "tests/engine/serialization/FieldChanger.h"

namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read straight away.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// The folders are added step by step, and each new one changes the answer for the same program
// path. No program file is created; the path alone guides the search.
TEST(AppCompositionFindAssets, TheVariableFirstThenAnAssetsFolderBesideOrAboveTheProgram) {
  TempDir dir;
  const fs::path exe = dir.path() / "build/apps/doda/doda";
  EXPECT_EQ(AppComposition::FindAssets("/given/assets", exe), fs::path("/given/assets"));
  EXPECT_EQ(AppComposition::FindAssets("", exe), fs::path());
  // A folder named assets without scenes or records is not the app's.
  fs::create_directories(dir.path() / "build/apps/assets");
  EXPECT_EQ(AppComposition::FindAssets("", exe), fs::path());
  fs::create_directories(dir.path() / "assets/records");
  // The search goes past build/apps/assets, which has neither scenes nor records, and carries on
  // up to the folder three levels above the program's own.
  EXPECT_EQ(AppComposition::FindAssets("", exe), dir.path() / "assets");
  fs::create_directories(dir.path() / "build/apps/doda/assets/scenes");
  // The nearest match wins: the folder beside the program now hides the one higher up.
  EXPECT_EQ(AppComposition::FindAssets("", exe), dir.path() / "build/apps/doda/assets");
  // Installed: PREFIX/bin/doda finds PREFIX/share/doda, and not a share/doda without scenes.
  const fs::path installed = dir.path() / "usr/bin/doda";
  fs::create_directories(dir.path() / "usr/share/doda");
  // share/doda is still empty here, so the search falls back to the assets folder further up, left
  // from the steps above.
  EXPECT_EQ(AppComposition::FindAssets("", installed), dir.path() / "assets");
  fs::create_directories(dir.path() / "usr/share/doda/scenes");
  EXPECT_EQ(AppComposition::FindAssets("", installed), dir.path() / "usr/share/doda");
}

class AppCompositionTest : public ::testing::Test {
 protected:
  // Runs before dir_ is destroyed, so the resource root is let go while the directory it may name
  // still exists.
  void TearDown() override {
    engine::Resources::SetRoot({});
    AppComposition::Reset();
  }
  // The top nodes named BLEManager in both scenes after the first frame.
  int LinkNodes(engine::Engine& e) {
    // Looks only at direct children of the two roots; a BLEManager nested deeper is not counted.
    int n = 0;
    for (engine::Scene* s : {&e.activeScene(), &e.persistentScene()}) {
      for (std::size_t i = 0; i < s->root().childCount(); ++i) {
        if (s->root().child(i)->GetComponent<BLEManager>()) ++n;
      }
    }
    return n;
  }
  TempDir dir_;
};

TEST_F(AppCompositionTest, WithoutTheTwoScenesTheAppIsTheLinkAloneInTheFirstScene) {
  Write(dir_.path() / "scenes/splash.json", R"({"nodes": [{"name": "SplashOnly"}]})");
  engine::Engine e;
  {
    // Declared after the engine and in its own block, so the composition goes first and the checks
    // below see both current pointers cleared while the engine still lives.
    AppComposition app(e, dir_.path());
    EXPECT_EQ(engine::TweenManager::current(), &app.tweens());
    EXPECT_EQ(engine::EventSystem::current(), &app.eventSystem());
    EXPECT_EQ(app.firstScene(), "");
    e.RunFrame();
    EXPECT_EQ(e.activeScene().name(), "Untitled");
    EXPECT_EQ(LinkNodes(e), 1);
  }
  EXPECT_EQ(engine::TweenManager::current(), nullptr);
  EXPECT_EQ(engine::EventSystem::current(), nullptr);
}

TEST_F(AppCompositionTest, SplashAndMainMakeTheSplashTheFirstSceneAndTheMainSceneMayPlaceTheLink) {
  for (bool mainPlacesLink : {false, true}) {
    SCOPED_TRACE(mainPlacesLink);
    Write(dir_.path() / "scenes/splash.json", R"({"nodes": [{"name": "Movie"}]})");
    Write(dir_.path() / "scenes/main.json",
          mainPlacesLink ? R"({"nodes": [{"name": "Managers", "children": [{"name": "Link", "components": [{"component": "BLEManager"}]}]}]})"
                         : R"({"nodes": [{"name": "Canvas"}]})");
    // The component sits on a child of Managers, so the lookup has to search nested nodes, not
    // only the top ones.
    EXPECT_EQ(AppComposition::ScenePlaces(dir_.path(), "main", "BLEManager"), mainPlacesLink);
    engine::Engine e;
    AppComposition app(e, dir_.path());
    EXPECT_EQ(app.firstScene(), "splash");
    e.RunFrame();
    EXPECT_EQ(e.activeScene().name(), "splash");
    ASSERT_NE(e.Find("Movie"), nullptr);
    // When the main scene brings its own link, the app adds none, so there is none yet while the
    // splash scene is active.
    EXPECT_EQ(LinkNodes(e), mainPlacesLink ? 0 : 1) << "the link survives the switch to the splash scene";
    // TearDown runs once, after both rounds, so the shared state has to be reset here before the
    // next composition is built.
    AppComposition::Reset();
  }
}

// Instantiate copies components whose types declare their fields: every registered type's copy
// carries a changed value of every field it declares (or the type is one that cannot be copied).
TEST_F(AppCompositionTest, EveryRegisteredComponentTypeCopiesEveryDeclaredField) {
  AppComposition::RegisterTypes();
  FieldChanger changer;
  for (const std::string& name : engine::ComponentRegistry::Names()) {
    SCOPED_TRACE(name);
    auto original = engine::ComponentRegistry::Create(name);
    // An untouched twin supplies the default values; fields are matched by index, which relies on
    // one type listing its fields in the same order each time.
    auto fresh = engine::ComponentRegistry::Create(name);
    ASSERT_TRUE(original && fresh);
    auto fields = engine::FieldFinder::All(*original);
    auto defaults = engine::FieldFinder::All(*fresh);
    std::vector<bool> changed;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      changed.push_back(changer.Change(fields[i].second));
      if (changed.back()) {
        // Without this check, a change that did not show in the printed value would let a copy
        // that lost the field pass unnoticed.
        EXPECT_NE(engine::FieldText::Print(fields[i].second), engine::FieldText::Print(defaults[i].second))
            << fields[i].first << " kept its default value";
      }
    }
    // The enabled flag is checked separately from the declared fields, so it is changed here as
    // well.
    original->SetEnabled(false);
    auto copy = original->CloneComponent();
    if (!copy) continue;
    EXPECT_FALSE(copy->enabled());
    auto copied = engine::FieldFinder::All(*copy);
    // Has to hold before copied is indexed with the positions of fields; a failure ends the whole
    // test, not just this type.
    ASSERT_EQ(copied.size(), fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
      EXPECT_EQ(engine::FieldText::Print(copied[i].second), engine::FieldText::Print(fields[i].second))
          << fields[i].first;
    }
  }
}

}  // namespace
