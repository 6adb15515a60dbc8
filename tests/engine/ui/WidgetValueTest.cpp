/*
 * Tests the value widgets: when a change is reported, how a value is limited, and how pointer and
 * key input alter it. One table-driven test holds six widgets to the same notification rule; the
 * others go into toggle groups, the slider and the input field. Listeners append to local or
 * fixture logs, so the tests check the order and number of reports as well as the final value.
 * Input goes through the fixture's event system, and a frame is run before results that depend on
 * it are read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

using Log = std::vector<std::string>;

class WidgetValueTest : public UiFixture {};

// Sets value number 0 or 1 of a widget, with or without notifying.
struct Widget {
  // The int picks the value, the bool says whether listeners are told.
  std::function<void(int, bool)> set;
};

// Runs one sequence of sets on every widget in the table. Each make function builds its widget,
// hooks a listener to the caller's counter and hides the widget's own setter names behind
// Widget::set, so a new widget needs only a new table entry.
TEST_F(WidgetValueTest, ACodeSetValueFiresOnceAndOnlyWhenItChanges) {
  struct Case {
    const char* name;
    // The listener keeps a reference to calls, so the counter has to stay alive for as long as the
    // widget is set.
    std::function<Widget(WidgetValueTest&, int& calls)> make;
  };
  const std::vector<Case> cases = {
      {"Toggle",
       [](WidgetValueTest& t, int& calls) {
         auto* w = t.Box("Toggle", {0, 0}, {50, 50})->AddComponent<Toggle>();
         w->onValueChanged.AddListener([&calls](bool) { ++calls; });
         return Widget{[w](int v, bool notify) { notify ? w->SetIsOn(v) : w->SetIsOnWithoutNotify(v); }};
       }},
      {"Slider",
       [](WidgetValueTest& t, int& calls) {
         auto* w = t.Box("Slider", {0, 0}, {300, 50})->AddComponent<Slider>();
         w->onValueChanged.AddListener([&calls](float) { ++calls; });
         return Widget{
             [w](int v, bool notify) { notify ? w->SetValue(0.5f * v) : w->SetValueWithoutNotify(0.5f * v); }};
       }},
      {"Scrollbar",
       [](WidgetValueTest& t, int& calls) {
         auto* w = t.Box("Scrollbar", {0, 0}, {300, 50})->AddComponent<Scrollbar>();
         w->onValueChanged.AddListener([&calls](float) { ++calls; });
         return Widget{
             [w](int v, bool notify) { notify ? w->SetValue(0.5f * v) : w->SetValueWithoutNotify(0.5f * v); }};
       }},
      {"Dropdown",
       [](WidgetValueTest& t, int& calls) {
         auto* w = t.Box("Dropdown", {0, 0}, {300, 50})->AddComponent<Dropdown>();
         // Three options, so that both 0 and 1 are valid indexes.
         w->AddOptions(std::vector<std::string>{"a", "b", "c"});
         w->onValueChanged.AddListener([&calls](int) { ++calls; });
         return Widget{[w](int v, bool notify) { notify ? w->SetValue(v) : w->SetValueWithoutNotify(v); }};
       }},
      {"InputField",
       [](WidgetValueTest& t, int& calls) {
         auto* w = t.Box("Input", {0, 0}, {300, 50})->AddComponent<InputField>();
         w->onValueChanged.AddListener([&calls](const std::string&) { ++calls; });
         return Widget{[w](int v, bool notify) {
           std::string s = v ? "text" : "";
           notify ? w->SetText(s) : w->SetTextWithoutNotify(s);
         }};
       }},
      {"ScrollRect",
       [](WidgetValueTest& t, int& calls) {
         Node* view = t.Box("View", {0, 0}, {400, 400});
         auto* w = view->AddComponent<ScrollRect>();
         w->horizontal = false;
         Node* content = t.Box("Content", {0, 0}, {400, 1200}, view);
         w->content = content;
         w->onValueChanged.AddListener([&calls](Vector2) { ++calls; });
         t.engine.RunFrame();
         // Drops any report made while the first frame settles the view, so the count starts at 0
         // as for the other widgets.
         calls = 0;
         return Widget{[w](int v, bool notify) {
           Vector2 p{0, v ? 1.0f : 0.0f};
           notify ? w->SetNormalizedPosition(p) : w->SetNormalizedPositionWithoutNotify(p);
         }};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int calls = 0;
    Widget w = c.make(*this, calls);
    // Returns the running total of reports, not the number caused by this step.
    auto step = [&](int v, bool notify) {
      w.set(v, notify);
      engine.RunFrame();  // a scroll view reports its move in LateUpdate
      return calls;
    };
    EXPECT_EQ(step(1, true), 1);
    EXPECT_EQ(step(1, true), 1) << "the same value again";
    EXPECT_EQ(step(0, true), 2);
    // The silent set really moves the value: the next line sets 1 again with notifying on, and the
    // total stays at 2 because nothing changes.
    EXPECT_EQ(step(1, false), 2) << "without notifying";
    EXPECT_EQ(step(1, true), 2) << "already there";
    EXPECT_EQ(step(0, true), 3);
  }
}

// Two toggles in one group, 100 px left and right of the canvas centre, so At(-100, 0) hits A and
// At(100, 0) hits B. Every test starts with A on, B off and an empty log.
class ToggleGroupTest : public UiFixture {
 protected:
  ToggleGroupTest() {
    group = Box("Group", {0, 0}, {400, 100})->AddComponent<ToggleGroup>();
    a = MakeToggle("A", -100);
    b = MakeToggle("B", 100);
    a->SetIsOn(true);
    engine.RunFrame();
    // Cleared after the frame, so that reports from switching A on and from the group's setup do
    // not show up in the tests.
    log.clear();
  }
  // The listener captures the name as a bare pointer, so pass a string literal or something else
  // that outlives the toggle.
  Toggle* MakeToggle(const char* name, float x) {
    Node* n = Box(name, {x, 0}, {80, 80}, &group->node());
    n->AddComponent<Image>();
    auto* t = n->AddComponent<Toggle>();
    t->SetGroup(group);
    t->onValueChanged.AddListener([this, name](bool on) { log.push_back(std::string(name) + (on ? ":on" : ":off")); });
    return t;
  }
  ToggleGroup* group;
  Toggle* a;
  Toggle* b;
  Log log;
};

// The old toggle reports off before the new one reports on, whether the change comes from code or
// from a tap.
TEST_F(ToggleGroupTest, SwitchingOneOnSwitchesTheOtherOffAndFiresBoth) {
  b->SetIsOn(true);
  EXPECT_EQ(log, (Log{"A:off", "B:on"}));
  EXPECT_FALSE(a->isOn());

  log.clear();
  Tap(At(-100, 0));
  EXPECT_EQ(log, (Log{"B:off", "A:on"}));
  EXPECT_TRUE(a->isOn());
  EXPECT_FALSE(b->isOn());
}

TEST_F(ToggleGroupTest, TheLastToggleOnStaysOnUnlessTheGroupAllowsSwitchingOff) {
  // A is already on, so this tap asks to switch it off; the group refuses it just as it refuses
  // SetIsOn(false) below.
  Tap(At(-100, 0));
  a->SetIsOn(false);
  EXPECT_TRUE(a->isOn());
  EXPECT_TRUE(log.empty()) << "nothing changed, nothing fires";

  group->allowSwitchOff = true;
  Tap(At(-100, 0));
  EXPECT_EQ(log, (Log{"A:off"}));
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ToggleGroupTest, AGroupStartsWithExactlyOneOn) {
  auto* other = Box("Other", {0, 300}, {400, 100})->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  // None of the three is switched on here; the group itself picks the first one during the frame.
  for (int i = 0; i < 3; ++i) {
    auto* t = Box("T" + std::to_string(i), {i * 100.0f, 0}, {80, 80}, &other->node())->AddComponent<Toggle>();
    t->SetGroup(other);
    toggles.push_back(t);
  }
  engine.RunFrame();
  EXPECT_TRUE(toggles[0]->isOn());
  EXPECT_FALSE(toggles[1]->isOn());

  // A toggle outside the hierarchy's active part leaves the group.
  toggles[0]->node().SetActive(false);
  // Three joined and one became inactive, which leaves two.
  EXPECT_EQ(other->toggleCount(), 2u);
  toggles[1]->SetIsOn(true);
  EXPECT_TRUE(toggles[0]->isOn()) << "an inactive toggle is not switched off by its old group";
}

TEST_F(WidgetValueTest, SliderClampsAndRoundsAndFollowsThePointer) {
  Node* n = Box("Slider", {0, 0}, {400, 40});
  n->AddComponent<Image>();
  auto* slider = n->AddComponent<Slider>();
  Node* fillArea = Box("FillArea", {0, 0}, {400, 40}, n);
  Node* fill = Box("Fill", {0, 0}, {0, 0}, fillArea);
  slider->fillRect = fill;
  std::vector<float> seen;
  slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  slider->SetMaxValue(10);
  slider->SetWholeNumbers(true);

  slider->SetValue(3.4f);
  // 3.4 rounds to 3, 12 is held to the maximum 10 and -1 to the minimum 0, giving the three
  // reports below.
  slider->SetValue(12);
  slider->SetValue(-1);
  EXPECT_EQ(seen, (std::vector<float>{3, 10, 0}));
  slider->SetMaxValue(5);
  slider->SetValue(7);
  EXPECT_EQ(slider->value(), 5);
  // The fill shows the value as a share of the range through its right anchor: 5 of 5 is 1.
  EXPECT_FLOAT_EQ(fill->rect().anchorMax.x, 1);

  seen.clear();
  // Press at 3/4 of the way, then drag to the left end (a slider follows the first move).
  Drag(At(100, 0), At(-300, 0), 2);
  // The slider spans x -200 to 200. The press at 100 gives 0.75 x 5 = 3.75, rounded to 4; the
  // first move, to -100, gives 1.25, rounded to 1; the second, to -300, lies past the left end and
  // gives 0.
  EXPECT_EQ(seen, (std::vector<float>{4, 1, 0}));
  EXPECT_FLOAT_EQ(fill->rect().anchorMax.x, 0);
}

TEST_F(WidgetValueTest, InputFieldFiltersTypingAndEndsItsEdit) {
  Node* n = Box("Input", {0, 0}, {300, 60});
  n->AddComponent<Image>();
  auto* field = n->AddComponent<InputField>();
  auto* label = Box("Text", {0, 0}, {300, 60}, n)->AddComponent<Text>();
  // Both texts cover the whole field, so they are kept out of pointer hits and the taps land on
  // the field.
  label->raycastTarget = false;
  auto* hint = Box("Placeholder", {0, 0}, {300, 60}, n)->AddComponent<Text>();
  hint->raycastTarget = false;
  field->textComponent = label;
  field->placeholder = hint;
  field->contentType = InputField::ContentType::IntegerNumber;
  field->characterLimit = 4;
  Log changes, ends;
  field->onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
  field->onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });

  field->SetText("-12a345");
  // The letter is dropped first and the limit applied after it: -12345 is cut to four characters,
  // and the minus sign counts as one of them.
  EXPECT_EQ(field->text(), "-123");
  EXPECT_FALSE(hint->enabled());
  Tap(At(0, 0));
  EXPECT_TRUE(field->isFocused());
  events.KeyDown("Backspace");
  // Backspace left -12; the x is filtered out and the 9 makes -129. The 7 that follows would be a
  // fifth character and is refused.
  events.TextInput("x9");
  events.TextInput("7");
  engine.RunFrame();
  EXPECT_EQ(field->text(), "-129");
  events.KeyDown("Escape");
  engine.RunFrame();
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(field->text(), "-123") << "Escape restores the text the edit began with";
  EXPECT_EQ(ends, (Log{"-123"}));

  Tap(At(0, 0));
  events.TextInput("");
  events.KeyDown("Backspace");
  engine.RunFrame();
  Tap(At(0, 500));  // pressing elsewhere ends the edit
  EXPECT_FALSE(field->isFocused());
  // Both ways of ending an edit report once: Escape with the restored text, a press elsewhere with
  // the text as edited.
  EXPECT_EQ(ends, (Log{"-123", "-12"}));
  // The refused 7 reports no change, while Escape does, since it turns -129 back into -123.
  EXPECT_EQ(changes, (Log{"-123", "-12", "-129", "-123", "-12"}));

  field->contentType = InputField::ContentType::Pin;
  field->SetText("42");
  EXPECT_EQ(label->text(), "**");
}

}  // namespace

namespace {

// The editing keys of a focused field: the caret moves by characters (not bytes), typing goes in
// at it, Backspace and Delete remove either side of it, Ctrl+A makes the next edit replace all.
TEST_F(WidgetValueTest, InputFieldEditsAtTheCaret) {
  Node* n = Box("Input", {0, 0}, {300, 60});
  n->AddComponent<Image>();
  auto* field = n->AddComponent<InputField>();
  // The accented letter takes two bytes in UTF-8, which tells a caret that moves by characters
  // from one that moves by bytes.
  field->SetText("h\xC3\xA9llo");  // "héllo"
  Tap(At(0, 0));
  ASSERT_TRUE(field->isFocused());
  auto key = [&](const char* name, bool ctrl = false) {
    if (ctrl) events.KeyDown("Left Ctrl");
    events.KeyDown(name);
    events.KeyUp(name);
    if (ctrl) events.KeyUp("Left Ctrl");
  };
  // An action with the text and caret expected after it; the caret is a byte offset.
  struct Step {
    std::function<void()> act;
    std::string text;
    std::size_t caret;
  };
  // Each step starts from the state the previous one left, so order matters. Two Rights from 2
  // pass one single-byte and one two-byte letter, reaching 2 + 1 + 2 = 5, and Backspace then
  // removes both bytes at once, back to 3. Delete at the end of the text does nothing. After
  // Ctrl+A, Left drops the selection and puts the caret at its start, so typing goes in front of
  // "new" instead of replacing it.
  const std::vector<Step> steps = {
      {[&] { key("Home"); }, "h\xC3\xA9llo", 0},
      {[&] { events.TextInput("> "); }, "> h\xC3\xA9llo", 2},
      {[&] { key("Right"); key("Right"); }, "> h\xC3\xA9llo", 5},
      {[&] { key("Backspace"); }, "> hllo", 3},
      {[&] { key("Delete"); }, "> hlo", 3},
      {[&] { key("End"); key("Left"); key("Delete"); }, "> hl", 4},
      {[&] { key("Delete"); }, "> hl", 4},
      {[&] { key("A", true); events.TextInput("new"); }, "new", 3},
      {[&] { key("A", true); key("Left"); events.TextInput("a "); }, "a new", 2},
      {[&] { key("A", true); key("Backspace"); }, "", 0},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    steps[i].act();
    engine.RunFrame();
    EXPECT_EQ(field->text(), steps[i].text) << "step " << i;
    EXPECT_EQ(field->caret(), steps[i].caret) << "step " << i;
  }
  EXPECT_TRUE(field->isFocused());
}

}  // namespace
