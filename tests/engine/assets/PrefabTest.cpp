/*
 * Checks how prefabs are loaded, copied and placed, and above all where references lead
 * afterwards. The fixture writes one prefab and one scene whose Probe components refer to nodes
 * and Targets by path. The tests then load a template through Resources, instantiate it or build a
 * scene that places it, and compare pointers with what Find returns in each copy. Faulty files
 * must fail with an error that names the place.
 */
#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "tests/engine/assets/AssetFolder.h"
#include "tests/engine/serialization/TestTypes.h"

using engine::Node;
using engine::Resources;

namespace {

// A prefab whose root Probe refers to nodes and components inside it, and a scene with a node
// whose Probe refers both inside its subtree and outside it.
class PrefabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    // The root's Probe names nodes that come later in the same file, so its paths can only be
    // resolved once the whole tree exists. The two Targets have different values and both appear
    // in the list, which makes its order checkable.
    assets_.Write("prefabs/Canvas_Dialog.json", R"({"nodes": [{"name": "Canvas_Dialog",
        "components": [{"component": "Probe", "panel": "Canvas_Dialog/Panel", "target": "Canvas_Dialog/Panel/Yes",
                        "targets": ["Canvas_Dialog/Panel/Yes", "Canvas_Dialog/Panel/No"], "number": 4}],
        "children": [{"name": "Panel", "children": [
            {"name": "Yes", "components": [{"component": "Target", "value": 1}]},
            {"name": "No", "components": [{"component": "Target", "value": 2}]}]}]}]})");
    // Home/Inner lies inside the subtree that gets copied and Shared lies outside it, so one Probe
    // covers both kinds of reference.
    assets_.Write("scenes/main.json", R"({"nodes": [
        {"name": "Home", "components": [{"component": "Probe", "panel": "Home/Inner", "target": "Shared"}],
         "children": [{"name": "Inner"}]},
        {"name": "Shared", "components": [{"component": "Target"}]}]})");
  }

  // Built before the engine and destroyed after it, so the engine is gone by the time the folder's
  // destructor clears Resources.
  AssetFolder assets_;
  engine::Engine engine_;
};

TEST_F(PrefabTest, InstantiatePointsInternalReferencesAtTheCopies) {
  auto prefab = Resources::Load<Node>("Canvas_Dialog");
  ASSERT_TRUE(prefab) << prefab.ErrorText();
  const Node& original = *prefab.value();
  EXPECT_FALSE(original.activeInHierarchy());  // the template never wakes

  // Two copies are made so that a reference leading into the other copy, and not just into the
  // template, would be noticed.
  Node* a = Resources::Instantiate("Canvas_Dialog");
  Node* b = Resources::Instantiate("Canvas_Dialog");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // The copy's name no longer matches the first segment of the paths in the file, yet its
  // references must lead to its own nodes.
  EXPECT_EQ(a->name(), "Canvas_Dialog(Clone)");
  for (Node* copy : {a, b}) {
    auto& p = *copy->GetComponent<Probe>();
    EXPECT_EQ(p.number, 4);
    EXPECT_EQ(p.panel.get(), copy->Find("Panel"));
    EXPECT_EQ(p.target.get(), copy->Find("Panel/Yes")->GetComponent<Target>());
    ASSERT_EQ(p.targets.size(), 2u);
    EXPECT_EQ(p.targets[0].get(), copy->Find("Panel/Yes")->GetComponent<Target>());
    EXPECT_EQ(p.targets[1].get(), copy->Find("Panel/No")->GetComponent<Target>());
    EXPECT_TRUE(p.isActiveAndEnabled());
  }
  // The template keeps its own references.
  auto& templ = *original.GetComponent<Probe>();
  EXPECT_EQ(templ.panel.get(), original.Find("Panel"));
  // Loading again gives the same template, so making copies has neither replaced nor reloaded it.
  EXPECT_EQ(Resources::Load<Node>("Canvas_Dialog").value(), &original);
}

TEST_F(PrefabTest, InstantiateOfASceneNodeKeepsReferencesLeadingOutside) {
  auto names = Resources::RegisterScenes(engine_);
  ASSERT_EQ(names, std::vector<std::string>{"main"});
  ASSERT_TRUE(engine_.LoadScene("main"));
  engine_.RunFrame();
  Node* home = engine_.Find("Home");
  ASSERT_NE(home, nullptr);
  auto& p = *home->GetComponent<Probe>();
  EXPECT_EQ(p.panel.get(), engine_.Find("Home/Inner"));
  EXPECT_EQ(p.target.get(), engine_.Find("Shared")->GetComponent<Target>());

  // The source here is a live scene node, not a prefab template. The reference to Inner moves to
  // the copy's own child, while the one to Shared stays as it is, since Shared was not copied.
  Node* copy = engine_.Instantiate(*home);
  auto& c = *copy->GetComponent<Probe>();
  EXPECT_EQ(c.panel.get(), copy->Find("Inner"));
  EXPECT_EQ(c.target.get(), engine_.Find("Shared")->GetComponent<Target>());
}

TEST_F(PrefabTest, APrefabHasOneTopNode) {
  assets_.Write("prefabs/Canvas_Two.json", R"({"nodes": [{"name": "A"}, {"name": "B"}]})");
  auto result = Resources::Load<Node>("Canvas_Two");
  ASSERT_FALSE(result);
  // A failed load has a null value, so callers must test the result before they dereference it.
  EXPECT_EQ(result.value(), nullptr);
  EXPECT_NE(result.ErrorText().find("/nodes: a prefab has exactly one top node, found 2"), std::string::npos)
      << result.ErrorText();
  EXPECT_EQ(Resources::Instantiate("Canvas_Missing"), nullptr);
}

}  // namespace

TEST_F(PrefabTest, ASceneOrPrefabPlacesCopiesOfAPrefab) {
  // A placement gives the copy its own name, active flag and rect. Home's paths use those names
  // and go on into the nodes that came from the prefab, as in Canvas/Dialog/Panel/No.
  assets_.Write("scenes/placed.json", R"({"nodes": [
      {"name": "Canvas", "children": [
          {"name": "Dialog", "prefab": "Canvas_Dialog", "active": false, "rect": {"anchoredPosition": [5, 6]}},
          {"name": "Second", "prefab": "Canvas_Dialog"}]},
      {"name": "Home", "components": [{"component": "Probe", "panel": "Canvas/Second/Panel",
                                       "target": "Canvas/Dialog/Panel/No"}]}]})");
  // Builds straight into the active scene, so the nodes can be found without LoadScene or a frame.
  auto loaded = Resources::BuildScene("placed", engine_.activeScene());
  ASSERT_TRUE(loaded) << loaded.ErrorText();
  Node* dialog = engine_.Find("Canvas/Dialog");
  Node* second = engine_.Find("Canvas/Second");
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(second, nullptr);
  // Find has returned this node although it is inactive.
  EXPECT_FALSE(dialog->activeSelf());
  EXPECT_EQ(dialog->rect().anchoredPosition, (engine::Vector2{5, 6}));
  // Inner references lead into each copy; the scene's own paths reach into the copies.
  EXPECT_EQ(second->GetComponent<Probe>()->panel.get(), second->Find("Panel"));
  EXPECT_EQ(dialog->GetComponent<Probe>()->panel.get(), dialog->Find("Panel"));
  auto& home = *engine_.Find("Home")->GetComponent<Probe>();
  // Home refers to one node in each copy, so mixing up the two copies of the same prefab would
  // fail here.
  EXPECT_EQ(home.panel.get(), second->Find("Panel"));
  EXPECT_EQ(home.target.get(), dialog->Find("Panel/No")->GetComponent<Target>());
}

TEST_F(PrefabTest, BadPlacementsFailWithThePlace) {
  struct Case {
    const char* json;
    const char* message;
  };
  // The three cases are a prefab that does not exist, a name of the wrong type, and a placement
  // that tries to list components of its own.
  const Case cases[] = {
      {R"({"nodes": [{"name": "A", "prefab": "Canvas_Nowhere"}]})", "no prefab 'Canvas_Nowhere'"},
      {R"({"nodes": [{"name": "A", "prefab": 3}]})", "expected a prefab name"},
      {R"({"nodes": [{"name": "A", "prefab": "Canvas_Dialog", "components": []}]})", "unknown key 'components'"},
  };
  for (const Case& c : cases) {
    assets_.Write("scenes/bad.json", c.json);
    // Every case reuses the file name, so results kept from the previous one are dropped first.
    // The root folder stays set, as the next build still finds the file.
    Resources::Clear();
    engine::Scene scene("bad");
    auto loaded = Resources::BuildScene("bad", scene);
    ASSERT_FALSE(loaded) << c.json;
    EXPECT_NE(loaded.ErrorText().find(c.message), std::string::npos) << loaded.ErrorText();
    EXPECT_NE(loaded.ErrorText().find("/nodes/0/"), std::string::npos) << loaded.ErrorText();
  }
  // Building this prefab needs a copy of itself, which would nest without end if the loader did
  // not notice.
  assets_.Write("prefabs/Canvas_Loop.json", R"({"nodes": [{"name": "Canvas_Loop", "children": [
      {"name": "Again", "prefab": "Canvas_Loop"}]}]})");
  auto loop = Resources::Load<Node>("Canvas_Loop");
  ASSERT_FALSE(loop);
  EXPECT_NE(loop.ErrorText().find("places itself"), std::string::npos) << loop.ErrorText();
}
