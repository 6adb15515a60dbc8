/*
 * Checks how a written target finds a node, component or field value, and how the result is
 * printed. The fixture builds two screens of the same type in an engine without a host, so that
 * some names are unique and others are ambiguous. Show resolves a target and turns either outcome
 * into one string, which lets the tests be tables of target and expected text. The last test
 * prints whole subtrees instead of single targets.
 */
#include "hosts/headless/TargetResolver.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/serialization/ComponentRegistry.h"
#include "engine/serialization/Fields.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ui/UIBase.h"
#include "game/ui/UIManager.h"
#include "hosts/headless/TargetText.h"

namespace {

// A screen with fields of each kind a target walks through.
class TestScreen : public UIBase {
  DODA_COMPONENT(TestScreen)
 public:
  // These fields cover the kinds a target can meet: text, number, enumeration, component
  // reference, node reference and list. The field named missing is left unset to stand for an
  // empty reference.
  std::string label;
  int count = 0;
  SubMenus mode = SubMenus::Home;
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Node> panel;
  std::vector<engine::Ref<engine::Toggle>> toggles;
  engine::Ref<engine::Text> missing;

  // A field can be named in a target only if it is described here. The "has no field" error is
  // expected to list label, count and mode in this order.
  void Describe(engine::Fields& f) override {
    UIBase::Describe(f);
    f("label", label)("count", count)("mode", mode)("title", title)("panel", panel)("toggles", toggles);
    f("missing", missing);
  }
};

// Two screens (one in the screen manager's MakeMeDo slot) with widgets under them, a node with a
// dot in its name, and a node in the persistent scene.
class TargetResolverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registers the type although no node here has it, so the error can say that none is in the
    // loaded scenes.
    engine::ComponentRegistry::Register<engine::InputField>();
    engine::Node* canvas = engine_.CreateNode("Canvas");
    home_ = MakeScreen(*canvas, "Home", "home", "Hello", SubMenus::Home);
    // The node is called Party but its slot is MakeMeDo, so a target that works by slot cannot
    // have matched the node's name.
    party_ = MakeScreen(*canvas, "Party", "party", "Party!", SubMenus::MakeMeDo);
    // Switched off after it is built: targets must still find it and its title, which then show as
    // inactive.
    party_->node().SetActive(false);

    engine::Node* deep = home_->node().CreateChild("Deep");
    home_->panel = deep;
    deep->CreateChild("Label")->AddComponent<engine::Text>()->SetText("deep label");
    // The order matters: toggles[0] is On and toggles[1] is Off in the tests.
    for (bool on : {true, false}) {
      auto* toggle = deep->CreateChild(on ? "On" : "Off")->AddComponent<engine::Toggle>();
      toggle->SetIsOnWithoutNotify(on);
      home_->toggles.push_back(toggle);
    }
    // Has a fill amount but no picture, which is why it shows as "0.5 null".
    auto* image = home_->node().CreateChild("Icon")->AddComponent<engine::Image>();
    image->SetFillAmount(0.5f);
    auto* dropdown = home_->node().CreateChild("Colours")->AddComponent<engine::Dropdown>();
    dropdown->AddOptions(std::vector<std::string>{"Red", "Blue"});
    dropdown->SetValueWithoutNotify(1);
    auto* slider = home_->node().CreateChild("Volume")->AddComponent<engine::Slider>();
    slider->SetValueWithoutNotify(0.25f);
    // A name with a dot must be found whole and not be split into a node and a field.
    canvas->CreateChild("Dotted.Name");

    auto* manager = engine_.CreateNode("Menu")->AddComponent<UIManager>();
    manager->subMenus[SubMenus::Home] = home_;
    manager->subMenus[SubMenus::MakeMeDo] = party_;
    // Surviving scene changes puts this node in the persistent scene, so lookups have to search
    // there as well.
    engine_.CreateNode("Keeper")->SetSurviveScene(true);
  }

  // Builds a screen with a Title child under parent. The count is 3 for the Home slot and 7 for
  // any other, so a filter such as [count=7] picks exactly one of the two screens.
  TestScreen* MakeScreen(engine::Node& parent, const char* name, const char* label, const char* title, SubMenus mode) {
    engine::Node* node = parent.CreateChild(name);
    auto* screen = node->AddComponent<TestScreen>();
    screen->label = label;
    screen->count = mode == SubMenus::Home ? 3 : 7;
    screen->mode = mode;
    auto* text = node->CreateChild("Title")->AddComponent<engine::Text>();
    text->SetText(title);
    screen->title = text;
    return screen;
  }

  // What `show` prints for a target, or "error: WHY".
  std::string Show(std::string_view target) {
    auto r = TargetResolver(engine_).Resolve(target);
    // Resolve returns either a message or a target, and the string alternative is the failure.
    if (auto* e = std::get_if<std::string>(&r)) return "error: " + *e;
    return TargetText::Show(std::get<HeadlessTarget>(r));
  }

  engine::Engine engine_;
  // Both point at components on nodes made through engine_, which is declared before them.
  TestScreen* home_ = nullptr;
  TestScreen* party_ = nullptr;
};

TEST_F(TargetResolverTest, EveryFormOfTargetReachesItsWidgetOrValue) {
  struct Case {
    const char* target;
    const char* shown;
  };
  // MakeMeDo's title is reached by slot, by list key and by filter, and each way must end at the
  // same screen. Canvas/Party/Title was not switched off itself but shows inactive because its
  // parent is, so the state printed is the one in the hierarchy.
  const Case cases[] = {
      // Slot.field, and a slot alone (a screen is shown when its node is active).
      {"MakeMeDo.title", "\"Party!\""},
      {"MakeMeDo", "inactive"},
      {"Home.count", "3"},
      // Type.field for a type present once; Type[field=VALUE] by text, quoted text, number,
      // enumeration name and reference.
      {"UIManager.subMenus[MakeMeDo].label", "\"party\""},
      {"UIManager.subMenus[2].count", "7"},
      {"TestScreen[label=home].title", "\"Hello\""},
      {"TestScreen[label=\"party\"].count", "7"},
      {"TestScreen[count=7].mode", "MakeMeDo"},
      {"TestScreen[mode=Home].label", "\"home\""},
      {"TestScreen[panel=Deep].label", "\"home\""},
      // List entries, descendants of a referenced node, a component picked by class on a node.
      {"Home.toggles[0]", "on"},
      {"Home.toggles[1]", "off"},
      {"Home.panel.Label.Text", "\"deep label\""},
      {"Home.panel.Label", "active"},
      {"Home.Colours.Dropdown", "1 \"Blue\""},
      {"Home.Volume.Slider", "0.25"},
      {"Home.Icon.Image", "0.5 null"},
      {"Home.toggles", "[Canvas/Home/Deep/On, Canvas/Home/Deep/Off]"},
      // Node paths and unique names, with dots in a name, in the persistent scene.
      {"Canvas/Home/Deep", "active"},
      {"Canvas/Party/Title", "inactive"},
      {"Deep", "active"},
      {"Dotted.Name", "active"},
      {"Keeper", "active"},
      {"Canvas/Home.Deep.Off.Toggle", "off"},
      // An empty reference.
      {"Home.missing", "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(c.target), c.shown) << c.target;
}

TEST_F(TargetResolverTest, UnknownAndAmbiguousTargetsListTheCandidates) {
  struct Case {
    const char* target;
    std::vector<const char*> parts;  // each must be in the error
  };
  // Title exists under both screens, so the bare name is refused, while Deep exists once and works
  // in the test above. toggles[2] is one past the end of a list of two. Each row gives fragments,
  // so the wording between them is free to change.
  const Case cases[] = {
      {"TestScreen.title", {"ambiguous target 'TestScreen'", "TestScreen on Canvas/Home", "TestScreen on Canvas/Party"}},
      {"Title", {"ambiguous target 'Title'", "Canvas/Home/Title", "Canvas/Party/Title"}},
      {"TestScreen[label=nobody]", {"no TestScreen has label = nobody", "\"home\"", "\"party\""}},
      {"TestScreen[size=1]", {"TestScreen has no field 'size'", "label, count, mode"}},
      {"Nowhere.x", {"unknown target 'Nowhere'", "MakeMeDo", "TestScreen", "UIManager", "Canvas", "Keeper"}},
      {"Canvas/Nope", {"no node has that path"}},
      {"InputField.text", {"unknown target 'InputField': no component of type InputField is in the loaded scenes"}},
      {"MakeMeSay.title", {"the slot MakeMeSay of the screen manager is empty"}},
      {"Home.nothing", {"TestScreen has no field or descendant 'nothing'", "label", "Title, Deep"}},
      {"Home.toggles[2]", {"the list has 2 entries (0 to 1)"}},
      {"Home.toggles[x]", {"the index is a whole number"}},
      {"UIManager.subMenus[Nope]", {"or a SubMenus name"}},
      {"Home.toggles.On", {"is a list of 2 entries: use Home.toggles[i]"}},
      {"Home.count.x", {"is a value of type int"}},
      {"Home.count[0]", {"is not a list"}},
      {"Home.missing.Label", {"'Home.missing' is null"}},
      {"Home[", {"'[' without its ']'"}},
      {"Home..x", {"a name is missing after '.'"}},
  };
  for (const Case& c : cases) {
    std::string shown = Show(c.target);
    // Stops at a target that resolved after all, since searching its value for fragments of an
    // error would only mislead.
    ASSERT_TRUE(shown.starts_with("error: ")) << c.target << " -> " << shown;
    for (const char* part : c.parts) EXPECT_NE(shown.find(part), std::string::npos) << c.target << " -> " << shown;
  }
}

TEST_F(TargetResolverTest, DumpPrintsOneNodeALineWithItsFlagAndComponentValues) {
  // toggles[1] is Off, whose component is disabled while its node stays active. The dump must keep
  // the two apart: "active" for the node and "(disabled)" for the component.
  home_->toggles[1]->SetEnabled(false);
  // Child 0 is Label, the first child created under Deep.
  home_->panel->child(0)->SetActive(false);
  auto r = TargetResolver(engine_).Resolve("Home.panel");
  ASSERT_TRUE(std::holds_alternative<HeadlessTarget>(r));
  EXPECT_EQ(TargetText::Dump(*std::get<HeadlessTarget>(r).node),
            "Deep active\n"
            "  Label inactive: Text = \"deep label\"\n"
            "  On active: Toggle = on\n"
            "  Off active: Toggle = off (disabled)\n");
  // A scene prints a heading with its own name and indents its nodes beneath it.
  const std::string scene = TargetText::Dump(engine_.persistentScene());
  EXPECT_EQ(scene, "scene DontDestroyOnLoad\n  Keeper active\n");
}

}  // namespace
