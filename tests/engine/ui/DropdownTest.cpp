/*
 * Assembles a dropdown from plain nodes, then drives it through its methods and through taps at
 * screen positions. The fixture wires up the caption, the item label and the template, adds three
 * options and runs one frame, so each test starts with Red shown. Change events are collected in
 * changes, which lets the tests tell a real change from a silent or repeated one. Opening creates
 * a separate list node under the canvas, and closing leaves it there until the frame ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

// A 300 x 60 dropdown at the screen centre; its template hangs below it, 300 high, with
// Viewport/Content and one 60-high item (a toggle with a label).
class DropdownTest : public UiFixture {
 public:
  DropdownTest() {
    Node* n = Box("Dropdown", {0, 0}, {300, 60});
    n->AddComponent<Image>();
    dropdown = n->AddComponent<Dropdown>();
    caption = Box("Label", {0, 0}, {300, 60}, n)->AddComponent<Text>();
    dropdown->captionText = caption;

    Node* tmpl = Box("Template", {0, 0}, {0, 300}, n);
    // Both anchors lie on the parent's lower edge and span its width, so a width of 0 means as
    // wide as the dropdown. With the pivot at the top, the 300 of height extends downwards.
    tmpl->rect().anchorMin = {0, 0};
    tmpl->rect().anchorMax = {1, 0};
    tmpl->rect().pivot = {0.5f, 1};
    tmpl->AddComponent<Image>();
    Node* viewport = Box("Viewport", {0, 0}, {0, 0}, tmpl);
    viewport->rect().StretchToParent();
    Node* content = Box("Content", {0, 0}, {0, 60}, viewport);
    // Fixed to the viewport's top edge with the pivot there too, so that extra height for more
    // items grows downwards.
    content->rect().anchorMin = {0, 1};
    content->rect().anchorMax = {1, 1};
    content->rect().pivot = {0.5f, 1};
    Node* item = Box("Item", {0, 0}, {0, 60}, content);
    item->rect().anchorMin = {0, 0.5f};
    item->rect().anchorMax = {1, 0.5f};
    item->AddComponent<Image>();
    item->AddComponent<Toggle>();
    dropdown->itemText = Box("ItemLabel", {0, 0}, {300, 60}, item)->AddComponent<Text>();
    dropdown->templateNode = tmpl;

    dropdown->AddOptions(std::vector<std::string>{"Red", "Green", "Blue"});
    // Added after the options, so changes holds only what happens from here on.
    dropdown->onValueChanged.AddListener([this](int v) { changes.push_back(v); });
    engine.RunFrame();
  }
  Dropdown* dropdown;
  Text* caption;
  std::vector<int> changes;
};

TEST_F(DropdownTest, OptionsValueAndCaption) {
  EXPECT_FALSE(dropdown->templateNode->activeSelf()) << "the template is hidden";
  EXPECT_EQ(caption->text(), "Red");
  dropdown->SetValue(2);
  EXPECT_EQ(caption->text(), "Blue");
  // 7 is clamped to 2, which is already the value, so no event follows. Below, -3 is clamped to 0,
  // which is a change and is reported.
  dropdown->SetValue(7);
  EXPECT_EQ(dropdown->value(), 2) << "clamped to the last option, unchanged";
  dropdown->SetValue(-3);
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_EQ(changes, (std::vector<int>{2, 0}));

  dropdown->ClearOptions();
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_EQ(caption->text(), "");
  dropdown->SetValue(1);
  EXPECT_EQ(dropdown->value(), 0) << "no options, no value";
  dropdown->AddOptions(std::vector<DropdownOption>{{"One"}, {"Two"}});
  dropdown->SetValueWithoutNotify(1);
  EXPECT_EQ(caption->text(), "Two");
  // Writing to options directly does not update the caption; that takes the RefreshShownValue call
  // below.
  dropdown->options[1].text = "Deux";
  EXPECT_EQ(caption->text(), "Two");
  dropdown->RefreshShownValue();
  EXPECT_EQ(caption->text(), "Deux");
  EXPECT_EQ(changes, (std::vector<int>{2, 0}));
}

TEST_F(DropdownTest, TheExpandedListFillsContentAndAChoiceClosesIt) {
  dropdown->SetValue(1);
  // Drops the event from SetValue(1), so that only the tapped choice is counted.
  changes.clear();
  Tap(At(0, 0));
  ASSERT_TRUE(dropdown->expanded());
  Node* list = dropdown->list();
  EXPECT_EQ(list->name(), "Dropdown List");
  EXPECT_EQ(list->parent(), canvas);
  Node* content = list->FindByName("Content");
  ASSERT_NE(content, nullptr);
  std::vector<std::string> items;
  for (std::size_t i = 0; i < content->childCount(); ++i) {
    // Looks at active children only, so a hidden node left in Content would not count as an item.
    if (content->child(i)->activeSelf()) items.push_back(content->child(i)->name());
  }
  EXPECT_EQ(items, (std::vector<std::string>{"Item 0: Red", "Item 1: Green", "Item 2: Blue"}));
  EXPECT_TRUE(content->Find("Item 1: Green")->GetComponent<Toggle>()->isOn());
  EXPECT_FALSE(content->Find("Item 2: Blue")->GetComponent<Toggle>()->isOn());
  EXPECT_EQ(content->Find("Item 2: Blue/ItemLabel")->GetComponent<Text>()->text(), "Blue");
  // Three items of 60 each.
  EXPECT_FLOAT_EQ(RectTransform::GetRect(*content).height, 180);

  // Items stack downwards from the dropdown's lower edge (y = -30): item 2 is centred at -180.
  Tap(At(0, -180));
  EXPECT_FALSE(dropdown->expanded());
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(changes, (std::vector<int>{2}));
  EXPECT_EQ(caption->text(), "Blue");
  // The dropdown counts as closed straight after the tap, but the list node is removed only when a
  // frame has run.
  engine.RunFrame();
  EXPECT_EQ(canvas->Find("Dropdown List"), nullptr) << "destroyed at the end of the frame";

  // Choosing the option already chosen closes without a change; so does a press outside.
  Tap(At(0, 0));
  Tap(At(0, -180));
  EXPECT_FALSE(dropdown->expanded());
  Tap(At(0, 0));
  // Outside both the dropdown, which ends at x = 150 and y = 30, and the list below it.
  Tap(At(400, 600));
  EXPECT_FALSE(dropdown->expanded());
  EXPECT_EQ(changes, (std::vector<int>{2}));
}

TEST_F(DropdownTest, ATemplateWithoutContentIsAnErrorAndNothingOpens) {
  std::vector<std::string> errors;
  auto sub = Debug::OnLogMessage([&](std::string_view m, std::string_view, LogType t) {
    if (t == LogType::Error) errors.emplace_back(m);
  });
  // The node stays in place and only its name changes, which shows that Show depends on the name
  // "Content".
  dropdown->templateNode->FindByName("Content")->SetName("Other");
  dropdown->Show();
  EXPECT_FALSE(dropdown->expanded());
  ASSERT_EQ(errors.size(), 1u);
  // The message must quote the missing name, so that whoever builds a template can see what it
  // lacks.
  EXPECT_NE(errors[0].find("\"Content\""), std::string::npos) << errors[0];
}

}  // namespace
