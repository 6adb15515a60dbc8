#include "engine/ui/KeyboardNavigation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using namespace engine::test;

namespace {

using Log = std::vector<std::string>;

// A screen with a back button, two buttons, a switch, a disabled button and a text field, and
// a dialog over all of it (an overlay that takes every press) with its own cancel and OK.
class KeyboardNavigationTest : public UiFixture {
 protected:
  KeyboardNavigationTest() {
    screen = Box("Screen", {0, 0}, {1080, 1920});
    back = AddButton("Back", {-400, 800}, screen, true);
    AddButton("One", {0, 200}, screen);
    AddButton("Two", {0, 0}, screen);
    Node* sw = Box("Switch", {0, -200}, {200, 100}, screen);
    sw->AddComponent<Image>();
    toggle = sw->AddComponent<Toggle>();
    toggle->onValueChanged.AddListener([this](bool on) { log.push_back(on ? "Switch on" : "Switch off"); });
    AddButton("Off", {0, -400}, screen)->interactable = false;
    Node* f = Box("Field", {0, -600}, {400, 100}, screen);
    f->AddComponent<Image>();
    field = f->AddComponent<InputField>();

    dialog = Box("Dialog", {0, 0}, {1080, 1920});
    dialog->AddComponent<Image>();
    AddButton("Cancel", {-200, 0}, dialog, true);
    AddButton("OK", {200, 0}, dialog);
    dialog->SetActive(false);
    engine.RunFrame();
  }

  Button* AddButton(const std::string& name, Vector2 at, Node* parent, bool cancel = false) {
    Node* n = Box(name, at, {200, 100}, parent);
    n->AddComponent<Image>();
    auto* b = n->AddComponent<Button>();
    b->cancel = cancel;
    b->onClick.AddListener([this, name] { log.push_back(name); });
    return b;
  }

  // Presses and releases a key with modifiers held ("Left Ctrl", "Left Alt", "Left Shift").
  void Key(const std::string& key, std::vector<std::string> held = {}) {
    for (const auto& m : held) events.KeyDown(m);
    events.KeyDown(key);
    events.KeyUp(key);
    for (const auto& m : held) events.KeyUp(m);
    engine.RunFrame();
  }
  std::string Focused() {
    Node* n = events.keyboard().focused();
    return n ? n->name() : "(none)";
  }

  Node* screen = nullptr;
  Node* dialog = nullptr;
  Button* back = nullptr;
  Toggle* toggle = nullptr;
  InputField* field = nullptr;
  Log log;
};

// Escape, Alt+Left and Backspace press the top-most shown cancel: the dialog's while it is
// open (never the back button under it), the screen's back otherwise; none in a text field.
TEST_F(KeyboardNavigationTest, BackKeysPressTheTopMostShownCancel) {
  dialog->SetActive(true);
  Key("Escape");
  EXPECT_EQ(log, (Log{"Cancel"}));
  Key("Left", {"Left Alt"});
  Key("Backspace");
  EXPECT_EQ(log, (Log{"Cancel", "Cancel", "Cancel"}));

  dialog->SetActive(false);
  log.clear();
  for (auto [key, held] : {std::pair<std::string, std::string>{"Escape", ""}, {"Backspace", ""}, {"Left", "Right Alt"}}) {
    Key(key, held.empty() ? std::vector<std::string>{} : std::vector<std::string>{held});
  }
  EXPECT_EQ(log, (Log{"Back", "Back", "Back"}));
  EXPECT_FALSE(EventSystem::GetKeyDown("Left")) << "Alt+Left went back: no Left for the components that poll keys";
  log.clear();
  Key("Left");
  EXPECT_TRUE(EventSystem::GetKeyDown("Left"));
  Key("Backspace", {"Left Ctrl"});
  EXPECT_EQ(log, Log{}) << "Left alone and Ctrl+Backspace are not back";

  field->SetText("abc");
  Tap(At(0, -600));
  ASSERT_TRUE(field->isFocused());
  Key("Backspace");
  Key("Escape");
  EXPECT_EQ(log, Log{}) << "in a text field the keys edit (Escape ends the edit)";
  EXPECT_EQ(field->text(), "abc");
  EXPECT_FALSE(field->isFocused());

  back->interactable = false;
  Key("Escape");
  EXPECT_EQ(log, Log{}) << "a back button that cannot be pressed is not pressed";
}

// Tab walks the shown, interactable widgets in drawing order (Shift+Tab backwards), skipping
// what a dialog covers; Return and Space click the focused one; a pointer press ends the focus.
TEST_F(KeyboardNavigationTest, TabMovesTheFocusAndEnterOrSpacePressesIt) {
  EXPECT_EQ(Focused(), "(none)");
  Log order;
  for (int i = 0; i < 6; ++i) {
    Key("Tab");
    order.push_back(Focused());
  }
  EXPECT_EQ(order, (Log{"Back", "One", "Two", "Switch", "Field", "Back"}));
  Key("Tab", {"Left Shift"});
  EXPECT_EQ(Focused(), "Field");
  Key("Tab", {"Left Shift"});
  EXPECT_EQ(Focused(), "Switch");
  Key("Space");
  Key("Return");
  EXPECT_EQ(log, (Log{"Switch on", "Switch off"}));
  Key("Tab");
  Key("Return");
  EXPECT_TRUE(field->isFocused()) << "Enter on a text field starts the typing";
  Key("Return");
  EXPECT_FALSE(field->isFocused());

  dialog->SetActive(true);
  engine.RunFrame();
  EXPECT_EQ(Focused(), "(none)") << "the focused field is under the dialog";
  order.clear();
  for (int i = 0; i < 3; ++i) {
    Key("Tab");
    order.push_back(Focused());
  }
  EXPECT_EQ(order, (Log{"Cancel", "OK", "Cancel"})) << "only the dialog's buttons can be reached";
  Key("Tab");
  Key("KeypadEnter");
  EXPECT_EQ(log.back(), "OK");

  Tap(At(0, 900));
  EXPECT_EQ(Focused(), "(none)") << "a press ends the keyboard focus";
  log.clear();
  Key("Return");
  EXPECT_EQ(log, Log{});
}

TEST_F(KeyboardNavigationTest, CtrlQAsksTheAppToQuit) {
  Key("Q");
  EXPECT_FALSE(engine.quitRequested());
  Key("Q", {"Right Ctrl"});
  EXPECT_TRUE(engine.quitRequested());
}

}  // namespace
