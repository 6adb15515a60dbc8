/*
 * Drives a headless host with script lines and compares the text it prints. The fixture builds a
 * column of widgets in code, and Run executes lines and returns what they printed. Input commands
 * queue their work and a later frame carries it out, so a test needs a "frames" line between an
 * input and the "show" that checks it. Widgets, held fingers and clocks keep their state from one
 * Run to the next within a test.
 */
#include "hosts/headless/HeadlessUiCommands.h"

#include <gtest/gtest.h>

#include <sstream>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/devices/Devices.h"
#include "engine/platform/IPermissions.h"
#include "engine/platform/IWallClock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ui/UIActivity.h"
#include "game/ui/UIManager.h"
#include "hosts/headless/HeadlessApp.h"
#include "hosts/headless/HeadlessHost.h"
#include "tests/devices/system/TempDir.h"

namespace {

// Logs drags, keys and the number of fingers, so that a script's input shows in the log.
class InputProbe : public engine::Component,
                   public engine::IBeginDragHandler,
                   public engine::IDragHandler,
                   public engine::IEndDragHandler {
  DODA_COMPONENT(InputProbe)
 public:
  void OnBeginDrag(engine::PointerEventData& d) override { engine::Debug::Log(fmt::format("begin {}", d.pressPosition.x)); }
  void OnDrag(engine::PointerEventData&) override { ++moves; }
  // Logs the distance from the press to the release, not a screen position. The move count is not
  // reset here, so a second drag on the same probe would add to it.
  void OnEndDrag(engine::PointerEventData& d) override {
    engine::Debug::Log(fmt::format("end ({}, {}) after {} moves", d.position.x - d.pressPosition.x,
                                   d.position.y - d.pressPosition.y, moves));
  }
  // Logs the finger count when it differs from the last one seen, so fingers held over many frames
  // give a single line. A tap gives none: the count is back to its old value by the time this
  // runs.
  void Update() override {
    if (engine::EventSystem::GetKeyDown("F12")) engine::Debug::Log("F12 down");
    if (engine::EventSystem::touchCount() != fingers) {
      fingers = engine::EventSystem::touchCount();
      engine::Debug::Log(fmt::format("fingers {}", fingers));
    }
  }
  int moves = 0;
  int fingers = 0;
};

// A host without scenes, with a screen of widgets laid out across a phone screen.
class HeadlessUiCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessOptions o;
    o.headless = true;
    o.toy = HeadlessOptions::ToyKind::None;
    o.dataDir = dir_.path();
    o.noAssets = true;
    host_ = std::make_unique<HeadlessHost>(o, out_);
    engine::Engine& e = host_->app().engine();
    engine::Node* canvas = e.CreateNode("Canvas");
    canvas->rect().StretchToParent();
    float y = 1700;
    // Places widgets one below the other, capturing y by reference so that each call moves it on:
    // Switch at 1700, Go at 1500, down to Hidden at 500. Rows are 120 high and 200 apart, which
    // leaves 80 between neighbours, so a press at one widget's centre cannot land on another.
    auto place = [&](const char* name) {
      engine::Node* n = canvas->CreateChild(name);
      // With both anchors on the same point, sizeDelta is the widget's full size and
      // anchoredPosition is measured from that corner of the canvas.
      n->rect().anchorMin = n->rect().anchorMax = {0, 0};
      n->rect().anchoredPosition = {540, y};
      n->rect().sizeDelta = {400, 120};
      y -= 200;
      return n;
    };
    place("Switch")->AddComponent<engine::Toggle>();
    button_ = place("Go")->AddComponent<engine::Button>();
    button_->onClick.AddListener([] { engine::Debug::Log("Go clicked"); });
    auto* colours = place("Colours")->AddComponent<engine::Dropdown>();
    colours->AddOptions(std::vector<std::string>{"Red", "Green", "Blue"});
    auto* volume = place("Volume")->AddComponent<engine::Slider>();
    // The range error for "slide Volume 11" and the accepted 7.5 both depend on this maximum.
    volume->SetMaxValue(10);
    place("Name")->AddComponent<engine::InputField>()->onEndEdit.AddListener(
        [](const std::string& text) { engine::Debug::Log("edited " + text); });
    place("Pad")->AddComponent<InputProbe>();
    place("Hidden")->SetActive(false);
    // Takes the new widgets through one frame before a test's first command. Anything printed here
    // is dropped by the next Run.
    Run({"frames 1"});
  }

  // Runs lines; the output they printed.
  std::string Run(std::initializer_list<const char*> lines) {
    out_.str({});
    int n = 0;
    for (const char* line : lines) host_->Execute(line, ++n);
    return out_.str();
  }

  // Members are destroyed in reverse order, so the host goes before the stream it prints to and
  // the folder it keeps its data in. Keep host_ declared after both.
  TempDir dir_;
  std::ostringstream out_;
  std::unique_ptr<HeadlessHost> host_;
  engine::Button* button_ = nullptr;
};

TEST_F(HeadlessUiCommandsTest, InputActsAtTheStartOfTheNextFrame) {
  // No frame has run between the tap and the show, so the toggle still reads off.
  EXPECT_EQ(Run({"tap Switch", "show Switch.Toggle"}), "Switch.Toggle = off\n");
  EXPECT_EQ(Run({"frames 1", "show Switch.Toggle"}), "Switch.Toggle = on\n");
  EXPECT_EQ(Run({"tap Switch", "frames 1", "show Switch.Toggle"}), "Switch.Toggle = off\n");

  // A pressed pointer counts as a finger on the screen.
  EXPECT_EQ(Run({"press Go", "frames 1"}), "fingers 1\n");
  // The press was held over from the Run before; the click comes with the release, and is logged
  // before the probe sees the finger gone.
  EXPECT_EQ(Run({"release Go", "frames 1"}), "Go clicked\nfingers 0\n");
  button_->interactable = false;
  EXPECT_EQ(Run({"tap Go", "frames 1"}), "");

  // The three inputs all land in the one frame. Option 2 is "Blue" because options count from 0,
  // and the two blanks inside the typed text are kept.
  EXPECT_EQ(Run({"select Colours 2", "slide Volume 7.5", "type Name hello  world", "frames 1", "show Colours.Dropdown",
                 "show Volume.Slider", "show Name.InputField"}),
            "edited hello  world\nColours.Dropdown = 2 \"Blue\"\nVolume.Slider = 7.5\nName.InputField = \"hello  world\"\n");
  // Two frames but one line: the key counts as newly down in a single frame.
  EXPECT_EQ(Run({"key F12", "frames 2"}), "F12 down\n");
}

TEST_F(HeadlessUiCommandsTest, ADragTakesItsTimeAndWhatFollowsWaitsForIt) {
  // 0.1 s at 60 frames a second: the press, five moves, the release with the last move six
  // frames after the press; the tap queued behind it lands on the frame after.
  std::string out = Run({"drag Pad 300 -40 0.1", "tap Switch", "frames 7", "show Switch.Toggle", "frames 1",
                         "show Switch.Toggle"});
  // Frame 1 presses, frames 2 to 6 move, and frame 7 makes the sixth move and releases, so the
  // toggle is still off after seven frames and turns on in the eighth. The 540 is the x of Pad's
  // centre.
  EXPECT_EQ(out, "fingers 1\nbegin 540\nend (300, -40) after 6 moves\nfingers 0\nSwitch.Toggle = off\nSwitch.Toggle = on\n");
}

TEST_F(HeadlessUiCommandsTest, FingersStayUntilTheNextTouches) {
  EXPECT_EQ(Run({"touches 3", "frames 5"}), "fingers 3\n");
  // The tap leaves the three fingers in place: had it lifted them, the probe would have logged
  // another count before "fingers 1".
  EXPECT_EQ(Run({"tap Switch", "frames 1", "touches 1", "frames 3"}), "fingers 1\n");
  EXPECT_EQ(Run({"touches 0", "frames 1"}), "fingers 0\n");
}

TEST_F(HeadlessUiCommandsTest, UsageAndWidgetErrorsNameTheProblem) {
  struct Case {
    const char* line;
    const char* error;
  };
  // Texts are matched as the start of the message, so long lists of keys or permissions can be cut
  // short. Malformed input and input out of range get different answers: "slide Volume loud" shows
  // the usage and 11 names the range; "date 2025/01/01" shows the usage, and 2025-02-29 is no such
  // date because 2025 is not a leap year.
  const Case cases[] = {
      {"tap", "usage: tap T"},
      {"tap Hidden", "tap: 'Hidden' is not shown (Canvas/Hidden is inactive)"},
      {"tap Nowhere", "tap: unknown target 'Nowhere'"},
      {"tap Colours.Dropdown.value", "tap: 'Colours.Dropdown.value' is a value (int), not a node or widget"},
      {"select Switch 0", "select: 'Switch' is not a dropdown"},
      {"tap Colours.Dropdown.captionText", "tap: 'Colours.Dropdown.captionText' is null (it refers to nothing)"},
      {"select Colours 3", "select: 'Colours' has 3 options (0 to 2)"},
      {"slide Volume 11", "slide: 11 is outside 'Volume''s range 0 to 10"},
      {"slide Volume loud", "usage: slide T VALUE"},
      {"type Go text", "type: 'Go' is not an input field"},
      {"drag Pad 10", "usage: drag T DX DY [S]"},
      {"touches 11", "usage: touches N (0 to 10)"},
      {"key", "usage: key NAME"},
      {"key Banana", "key Banana: unknown key (keys: Escape, Return, Enter, "},
      {"key Hyper+Q", "key Hyper+Q: unknown modifier 'Hyper' (Ctrl, Alt, Shift)"},
      {"key Ctrl+Banana", "key Ctrl+Banana: unknown key"},
      {"scroll Volume", "usage: scroll T N"},
      {"scroll Volume far", "usage: scroll T N"},
      {"scroll Nowhere 1", "scroll: "},
      {"perm grant foo",
       "perm grant foo: unknown permission 'foo' (the app asks for android.permission.ACCESS_COARSE_LOCATION, "},
      {"perm deny android.permission.CAMRA", "perm deny android.permission.CAMRA: unknown permission"},
      {"perm allow android.permission.CAMERA", "usage: perm grant|deny|never|ask NAME"},
      {"location maybe", "usage: location on|off"},
      {"clock 24:00", "clock 24:00: expected HH:MM from 00:00 to 23:59"},
      {"clock 7:5", "clock 7:5: expected HH:MM"},
      {"clock 07:05:60", "clock 07:05:60: expected HH:MM:SS from 00:00:00 to 23:59:59"},
      {"clock 07:05:5", "clock 07:05:5: expected HH:MM:SS"},
      {"date 2025-02-29", "date 2025-02-29: no such date"},
      {"date 2025/01/01", "usage: date YYYY-MM-DD"},
      {"show", "usage: show T"},
      {"dump Volume.Slider.value", "dump: 'Volume.Slider.value' is a value (float)"},
      {"scene splash", "scene: no scene 'splash' in (no assets folder)"},
  };
  for (const Case& c : cases) {
    std::string out = Run({c.line});
    EXPECT_NE(out.find(fmt::format("error: line 1: {}", c.error)), std::string::npos) << c.line << " -> " << out;
  }
}

TEST_F(HeadlessUiCommandsTest, TargetsWithBlanksAreQuotedOrBracketed) {
  host_->app().engine().Find("Canvas/Switch")->SetName("Big switch");
  EXPECT_EQ(Run({"show \"Big switch\"", "show Toggle[isOn=off]"}), "Big switch = active\nToggle[isOn=off] = off\n");
  std::string after;
  // Blanks within the quoted label belong to the target. What follows the target goes to the last
  // argument without its surrounding blanks, but with the one between the words.
  EXPECT_EQ(HeadlessUiCommands::TakeTarget(CommandLine("type X[label=\"a b\"].field  two words "), 1, after),
            "X[label=\"a b\"].field");
  EXPECT_EQ(after, "two words");
}

TEST_F(HeadlessUiCommandsTest, ScreenNamesTheCurrentMenuAndEveryVisibleDialog) {
  EXPECT_EQ(Run({"screen"}), "screen: none\n");
  engine::Engine& e = host_->app().engine();
  auto* manager = e.CreateNode("Menu")->AddComponent<UIManager>();
  for (SubMenus slot : {SubMenus::Home, SubMenus::DialogConfirm, SubMenus::DialogMessage}) {
    engine::Node* n = e.CreateNode(ToString(slot));
    manager->subMenus[slot] = n->AddComponent<UIActivity>();
    // This dialog is registered like the others but inactive, so it must be missing from the
    // output.
    if (slot == SubMenus::DialogMessage) n->SetActive(false);
  }
  EXPECT_EQ(Run({"screen"}), "screen: Home\ndialog: DialogConfirm\n");
}

TEST_F(HeadlessUiCommandsTest, PermissionsLocationAndWallClock) {
  std::vector<std::string> heard;
  // The returned callback copies the prefix pointer, since the parameter it came from is gone when
  // the callback runs, and refers to heard, which outlives the requests.
  auto record = [&](const char* what) { return [&heard, what](const std::string& p) { heard.push_back(what + p); }; };
  engine::Devices::permissions()->RequestUserPermission("CAMERA", {record("granted "), record("denied "), record("never ")});
  // Until a script answers, the request stays listed as waiting and none of its three callbacks
  // runs.
  EXPECT_EQ(Run({"frames 1", "perm"}), "perm ask CAMERA\nwaiting CAMERA\n");
  EXPECT_TRUE(heard.empty());
  Run({"perm deny CAMERA", "frames 1"});
  EXPECT_EQ(heard, std::vector<std::string>{"denied CAMERA"});
  // "all" also covers a permission that was never requested here.
  Run({"perm grant all"});
  EXPECT_TRUE(engine::Devices::permissions()->HasUserAuthorizedPermission("MICROPHONE"));

  EXPECT_TRUE(engine::Devices::location()->isEnabledByUser());
  Run({"location off"});
  EXPECT_FALSE(engine::Devices::location()->isEnabledByUser());

  // From 23:59:00, 61 seconds lead one second past midnight and so into the next year. The later
  // "clock 23:59:59" sets the time and keeps the date, 2027-01-01, so one more second gives 2
  // January.
  Run({"date 2026-12-31", "clock 23:59", "wait 61"});
  EXPECT_EQ(engine::Devices::wallClock()->Now().ToString(), "2027-01-01 00:00:01");
  Run({"clock 23:59:59", "wait 1"});
  EXPECT_EQ(engine::Devices::wallClock()->Now().ToString(), "2027-01-02 00:00:00");
}

}  // namespace
