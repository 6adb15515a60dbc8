/*
 * Checks that widgets keep working when they are copied with Instantiate and when they run with
 * nothing configured. One test wires up a small panel, copies it and compares the copy's
 * references with the copy's own nodes. The other fills the component registry, creates each
 * listed component by name, sends a tap, a drag and some frames through them, and then copies the
 * whole canvas. Both build on the fixture's engine and root canvas.
 */
#include <gtest/gtest.h>

#include "engine/serialization/ComponentRegistry.h"
#include "engine/serialization/EngineComponents.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

class WidgetCopyTest : public UiFixture {};

TEST_F(WidgetCopyTest, ACopyPointsIntoItselfAndHasNoneOfTheOriginalsListeners) {
  Node* panel = Box("Panel", {0, 0}, {400, 400});
  auto* group = panel->AddComponent<ToggleGroup>();
  Node* t = Box("Toggle", {0, 0}, {50, 50}, panel);
  auto* check = Box("Check", {0, 0}, {50, 50}, t)->AddComponent<Image>();
  auto* toggle = t->AddComponent<Toggle>();
  toggle->graphic = check;
  toggle->SetGroup(group);
  auto* scroll = panel->AddComponent<ScrollRect>();
  scroll->content = t;
  int originalCalls = 0;
  toggle->onValueChanged.AddListener([&](bool) { ++originalCalls; });

  Node* copy = engine.Instantiate(*panel, canvas);
  auto* copyToggle = copy->Find("Toggle")->GetComponent<Toggle>();
  EXPECT_EQ(copyToggle->group(), copy->GetComponent<ToggleGroup>());
  EXPECT_EQ(copyToggle->graphic.get(), copy->Find("Toggle/Check")->GetComponent<Image>());
  EXPECT_EQ(copy->GetComponent<ScrollRect>()->content.get(), copy->Find("Toggle"));
  EXPECT_EQ(copyToggle->onValueChanged.listenerCount(), 0u);
  EXPECT_EQ(copy->GetComponent<ToggleGroup>()->toggleCount(), 1u) << "the copy's toggle joined the copy's group";
  // A count of 2 here would mean the copied toggle had registered with the group it was copied
  // from.
  EXPECT_EQ(group->toggleCount(), 1u);
  // Flipping the copy would raise originalCalls if it still carried the listener added to the
  // original above.
  copyToggle->SetIsOn(!copyToggle->isOn());
  EXPECT_EQ(originalCalls, 0);
}

}  // namespace

namespace {

// Every registered widget works with its fields left at their defaults (no references set).
TEST_F(WidgetCopyTest, EveryRegisteredWidgetRunsWithDefaultFields) {
  RegisterEngineComponents();
  const char* names[] = {"Canvas",
                         "Image",
                         "Text",
                         "Button",
                         "Toggle",
                         "ToggleGroup",
                         "Dropdown",
                         "Slider",
                         "Scrollbar",
                         "ScrollRect",
                         "InputField",
                         "VerticalLayoutGroup",
                         "HorizontalLayoutGroup",
                         "LayoutElement",
                         "ContentSizeFitter",
                         "EventTrigger",
                         "Animator",
                         "ParticleSystem"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    auto c = ComponentRegistry::Create(name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->TypeName(), name);
    Node* n = Box(std::string(name) + "Node", {0, 0}, {100, 100});
    Box("Child", {0, 0}, {10, 10}, n);
    // The component is given away here, so the null and name checks on c have to come first.
    n->AddComponent(std::move(c));
  }
  Tap(At(0, 0));
  Drag(At(-20, 0), At(30, 0));
  engine.RunFrames(3);
  // The loop put 18 nodes directly under the canvas, and the copy must have as many. Only direct
  // children are counted, so nodes lost deeper down would not show.
  Node* copy = engine.Instantiate(*canvas);
  engine.RunFrame();
  EXPECT_EQ(copy->childCount(), canvas->childCount());
}

}  // namespace
