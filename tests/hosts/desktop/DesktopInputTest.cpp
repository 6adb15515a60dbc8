/*
 * Feeds made-up SDL mouse, touch, key, text and wheel events to a desktop host and checks what the
 * widgets, the toy panel and the window make of them. The helpers only put events in SDL's queue,
 * so a test has to step the host, or run it until a line is printed, before it reads a result.
 * Results are read from the printed lines, from widget and event system state, from the layout and
 * from captured pixels. Positions start as scene nodes or panel buttons and are turned into window
 * coordinates, and for touches into fractions of the window.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "devices/ble_sim/SimulatedBLECentral.h"
#include "engine/core/Engine.h"
#include "engine/devices/Devices.h"
#include "engine/devices/IVibration.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/core/RectTransform.h"
#include "hosts/desktop/DesktopApp.h"
#include "hosts/desktop/ShakeVibration.h"
#include "hosts/desktop/ToyPanel.h"
#include "tests/hosts/desktop/DesktopTestHost.h"
#include "tests/hosts/desktop/WidgetScene.h"

namespace {

using engine::Vector2;

// The position is in window coordinates and loses its fraction. A which of 0 marks a real mouse;
// SDL uses a special id for mouse events it makes out of touches.
void Mouse(Uint32 type, Vector2 window) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = static_cast<int>(window.x);
  e.button.y = static_cast<int>(window.y);
  e.button.which = 0;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&e);
}

// Press and release are queued together, so a single step can meet both.
void Click(Vector2 window) {
  Mouse(SDL_MOUSEBUTTONDOWN, window);
  Mouse(SDL_MOUSEBUTTONUP, window);
}

// SDL gives touch positions as fractions of the window, from 0 to 1, so callers pass theirs
// through Normalised first. The id ties a later release to its press.
void Finger(Uint32 type, SDL_FingerID id, Vector2 normalised) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = normalised.x;
  e.tfinger.y = normalised.y;
  SDL_PushEvent(&e);
}

// Divides by the window's size, not the drawable's: in a 540 by 960 window the point (270, 480)
// becomes (0.5, 0.5).
Vector2 Normalised(DesktopHost& host, Vector2 window) {
  int w = 0, h = 0;
  SDL_GetWindowSize(host.window(), &w, &h);
  return {window.x / w, window.y / h};
}

// Each test gets a fresh host with the simulated toy. A host that reports an error fails in SetUp,
// and the test body is then not run.
class DesktopInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(host->error(), "");
    WidgetScene::Build(host->engine());
    host->Step();
  }
  // The path must name a node of the widget scene, since the result is dereferenced at once.
  engine::Node& Node(const std::string& path) { return *host->engine().Find("Canvas/" + path); }
  DesktopTestHost host{DesktopTestHost::Options(DesktopOptions::ToyKind::Sim)};
};

TEST_F(DesktopInputTest, AMouseClickOnTheWindowClicksTheButtonUnderIt) {
  Click(host->WindowPointOf(Node("ButtonPing")));
  EXPECT_TRUE(host.RunUntil("Ping clicked", 1));
  // A click beside it (on the background) clicks nothing.
  Click(host->WindowPointOf(Node("RedBox")));
  // There is no line to wait for when nothing should happen, so the host is stepped and the lines
  // are counted. The count covers the whole run: the 1 is the first click, and a stray second one
  // would make it 2.
  host->Step();
  host->Step();
  int pings = 0;
  for (const auto& l : host.lines()) pings += l == "Ping clicked";
  EXPECT_EQ(pings, 1);
}

TEST_F(DesktopInputTest, FingersArePointersOfTheirOwn) {
  Vector2 a = Normalised(*host, host->WindowPointOf(Node("RedBox")));
  Vector2 b = Normalised(*host, host->WindowPointOf(Node("ButtonPing")));
  Finger(SDL_FINGERDOWN, 7, a);
  Finger(SDL_FINGERDOWN, 9, b);
  host->Step();
  EXPECT_EQ(engine::EventSystem::touchCount(), 2);
  // Only finger 7 is lifted, so finger 9 has to stay down under its own id for the count to be 1.
  Finger(SDL_FINGERUP, 7, a);
  host->Step();
  EXPECT_EQ(engine::EventSystem::touchCount(), 1);
  // The second finger lifted over the button clicks it.
  Finger(SDL_FINGERUP, 9, b);
  EXPECT_TRUE(host.RunUntil("Ping clicked", 1));
  EXPECT_EQ(engine::EventSystem::touchCount(), 0);
}

TEST_F(DesktopInputTest, TypingGoesToTheFocusedInputField) {
  auto* field = Node("Field").GetComponent<engine::InputField>();
  Click(host->WindowPointOf(Node("Field")));
  host->Step();
  ASSERT_TRUE(field->isFocused());
  EXPECT_TRUE(SDL_IsTextInputActive());
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, "ab", sizeof e.text.text);
  SDL_PushEvent(&e);
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_BACKSPACE;
  SDL_PushEvent(&k);
  // Text and Backspace wait in the queue together and must be applied in order: "typed" becomes
  // "typedab", then loses the b. The other way round would give "typeab".
  host->Step();
  EXPECT_EQ(field->text(), "typeda");
  k.key.keysym.sym = SDLK_RETURN;
  SDL_PushEvent(&k);
  host->Step();
  host->Step();
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(SDL_IsTextInputActive());
}

// The modifier field stays zero, so a test that needs Ctrl has to press the Ctrl key itself first.
void Key(SDL_Keycode sym, Uint32 type = SDL_KEYDOWN) {
  SDL_Event k{};
  k.type = type;
  k.key.keysym.sym = sym;
  k.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&k);
}

// The window's keys and wheel reach the app's own handling: Tab puts a visible ring around the
// focused button and Return presses it; a wheel notch over the scroll view moves it a row (the
// 200-pixel row of its content); Ctrl+Q ends the loop.
TEST_F(DesktopInputTest, KeysAndTheWheelReachTheAppsHandling) {
  engine::Node& ping = Node("ButtonPing");
  // Each Tab is released again and gets a step of its own, so the focus can move before the next
  // look. The limit of 20 turns a button that cannot be reached into a failed assertion instead of
  // an endless loop.
  for (int i = 0; i < 20 && engine::EventSystem::current()->keyboard().focused() != &ping; ++i) {
    Key(SDLK_TAB);
    Key(SDLK_TAB, SDL_KEYUP);
    host->Step();
  }
  ASSERT_EQ(engine::EventSystem::current()->keyboard().focused(), &ping);
  host->Step();
  SDL_Surface* shot = host->Capture();
  ASSERT_NE(shot, nullptr);
  engine::Vector3 corners[4];
  // Corners 0 and 2 are diagonally opposite, so their x difference is the width. A button 200
  // pixels wide puts the probe at 100 + 4 + 2.5 = 106.5 from its centre.
  engine::RectTransform::GetWorldCorners(ping, corners);
  // Screen pixels from the centre: half the button, the ring's 4-pixel gap, half its 5-pixel width.
  float ringAt = (corners[2].x - corners[0].x) / 2 + 6.5f;
  SDL_Color ring = DesktopTestHost::PixelAt(shot, host.At(ping, {ringAt, 0}));
  SDL_Color inside = DesktopTestHost::PixelAt(shot, host.At(ping));
  SDL_FreeSurface(shot);
  EXPECT_TRUE(Near(ring, {0x1E, 0x90, 0xFF, 255}, 40)) << "the focus ring beside the button";
  EXPECT_TRUE(Near(inside, {0, 128, 255, 255})) << "the button itself as it was";
  Key(SDLK_RETURN);
  EXPECT_TRUE(host.RunUntil("Ping clicked", 1));

  engine::Node& scroll = Node("Scroll");
  engine::Node& content = Node("Scroll/Content");
  Vector2 over = host->WindowPointOf(scroll);
  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  w.wheel.y = -1;
  w.wheel.preciseY = -1;
  w.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  // The wheel event carries its own pointer position, so no mouse movement has to come before it.
  w.wheel.mouseX = static_cast<Sint32>(over.x);
  w.wheel.mouseY = static_cast<Sint32>(over.y);
  SDL_PushEvent(&w);
  host->Step();
  host->Step();
  EXPECT_FLOAT_EQ(content.rect().anchoredPosition.y, 200) << "one notch towards the user: one row on";

  // Left Ctrl is not released, so it still counts as held when Q arrives.
  Key(SDLK_LCTRL);
  Key(SDLK_q);
  EXPECT_FALSE(host->Step()) << "Ctrl+Q ends the loop";
}

TEST_F(DesktopInputTest, ThePanelsButtonsRunTheToysControls) {
  ToyPanel& panel = *host->panel();
  struct Case {
    std::string line;
    std::string stateField;
  };
  // The cases share one toy and its state carries over, so the order matters: "on" follows "off"
  // and has to change the power line back.
  for (const Case& c : std::vector<Case>{{"off", "Switched off"},
                                         {"on", "Switched on"},
                                         {"range out", "out of range"},
                                         {"battery 10", "Battery 10 of 255"},
                                         {"mode Party", "Mode: Party"},
                                         {"silent on", "not answering (silent)"},
                                         {"phone bluetooth off", "Bluetooth off, permission granted"},
                                         {"phone permission location deny", "Location on, permission denied"}}) {
    // The panel answers in drawable pixels while mouse events use window coordinates, hence the
    // conversion before the click.
    auto at = panel.ButtonCenter(c.line, host->layout());
    ASSERT_TRUE(at) << c.line;
    Click(host->DrawableToWindow(*at));
    EXPECT_TRUE(host.RunUntil("Toy panel: " + c.line, 1)) << c.line;
    auto lines = panel.StateLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.find(c.stateField) != std::string::npos; }))
        << c.line;
  }
  // Every control of the toy has a button: power, range, accept, each sensor, battery, mode,
  // silent, drop, accepted phones.
  std::vector<std::string> lines;
  for (const auto& b : panel.buttons()) lines.push_back(b.line);
  for (std::string want : {"accept", "drop", "accepts none", "sensor mouth", "sensor release", "sensor lift",
                           "sensor down", "sensor tilt", "sensor light", "sensor noise", "mode Default", "forget"}) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), want), lines.end()) << want;
  }
}

TEST_F(DesktopInputTest, VibrationShakesThePhoneForAMoment) {
  float still = host->layout().phone().x;
  engine::Devices::vibration()->Vibrate();
  host->Step();
  EXPECT_TRUE(host.Printed("Vibrate"));
  EXPECT_NE(host->layout().phone().x, still);
  // The panel stays where it is.
  host.RunFor(ShakeVibration::kDuration + 0.05);
  // The comparison is exact: the shake has to end with no offset left over, not just a small one.
  EXPECT_EQ(host->layout().phone().x, still);
}

}  // namespace
