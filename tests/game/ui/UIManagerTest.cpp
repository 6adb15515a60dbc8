/*
 * Checks how the screen manager switches between screens, opens dialogs over them and binds its
 * slots from scene JSON. The fixtures fill the slot map by hand with plain screens and recording
 * fakes, then drive the manager with calls and simulated time. Results are read from whether a
 * screen's node is active, from its local x position, and from what the fakes recorded. The dialog
 * fixture builds on the first one and adds its screens after the manager has started, so it has to
 * hide them itself. The scene test uses neither fixture and loads its nodes from text.
 */
#include "game/ui/UIManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/FixedStepClock.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Scene.h"
#include "engine/serialization/BindContext.h"
#include "engine/serialization/NodeTreeLoader.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "game/data/prank/PrankManager.h"
#include "game/data/prank/PrankData.h"
#include "game/localization/LocalizationLanguage.h"
#include "game/localization/LocalizationManager.h"
#include "game/ui/IUIDialogConfirm.h"
#include "game/ui/IUIDialogEnterTime.h"
#include "game/ui/IUIDialogMessage.h"
#include "game/ui/IUIDialogPrankActivateTimer.h"
#include "game/ui/IUIPrankInProgress.h"
#include "game/ui/ScreenShellComponents.h"
#include "game/ui/UIActivity.h"
#include "game/utils/EventManager.h"

namespace {

// A yes/no dialog that only records how it was opened.
class FakeConfirm : public UIBase, public IUIDialogConfirm {
  DODA_COMPONENT(FakeConfirm)

 public:
  using UIBase::Show;
  // Declaring a Show here hides the inherited one by name, so the using line above keeps the
  // no-argument Show callable on this type. Both callbacks are left unnamed and dropped, so a test
  // can't learn anything from passing them.
  void Show(const std::string& question, const std::string& button1, const std::string& button2,
            std::function<void()>, std::function<void()>) override {
    UIBase::Show();
    // The joined string tells which overload ran: the five-argument call with "Really?", "Go" and
    // "Stay" records Really?|Go|Stay, while the shorter one records the bare question.
    shown.push_back(question + "|" + button1 + "|" + button2);
  }
  void Show(const std::string& question, std::function<void()>, std::function<void()>) override {
    UIBase::Show();
    shown.push_back(question);
  }
  std::vector<std::string> shown;
};

// A main scene with the screens Home, MakeMeDo, PrankDetail and Alarm and a confirmation dialog
// in their slots, the screen manager started (so Home is current) and tweens running.
class UIManagerTest : public ::testing::Test {
 protected:
  // Discards what is logged. SetUp hands out a pointer to the fixture's own instance, so TearDown
  // has to take it back before the fixture is destroyed.
  struct Quiet : engine::ILogOutput {
    void Write(engine::LogType, std::string_view) override {}
  };

  // Time moves in fixed steps of 1/60 second, so RunFor(0.5) is about 30 frames and slide
  // positions don't depend on the speed of the machine.
  UIManagerTest() : engine_(std::make_unique<engine::FixedStepClock>(1.0 / 60.0)), tweens_(engine_) {}

  void SetUp() override {
    engine::Debug::SetOutput(&quiet_);
    // These singletons are shared by the tests in the process, so they are reset on both sides of
    // a test to keep state from one out of the next.
    EventManager::ResetInstanceForTests();
    PrankManager::ResetInstanceForTests();
    engine::Node* canvas = engine_.CreateNode("Canvas");
    canvas->rect().StretchToParent();
    manager = engine_.CreateNode("UIManager")->AddComponent<UIManager>();
    // The slots have to be filled before the RunFrame below, because that frame starts the
    // manager, which shows Home and hides the other screens in its map.
    for (SubMenus slot : {SubMenus::Home, SubMenus::MakeMeDo, SubMenus::PrankDetail, SubMenus::Alarm}) {
      engine::Node* node = canvas->CreateChild(ToString(slot));
      node->rect().StretchToParent();
      manager->subMenus[slot] = node->AddComponent<UIActivity>();
    }
    engine::Node* dialogNode = canvas->CreateChild("DialogConfirm");
    dialogNode->rect().StretchToParent();
    dialog = dialogNode->AddComponent<FakeConfirm>();
    manager->subMenus[SubMenus::DialogConfirm] = dialog;
    engine_.RunFrame();
  }

  void TearDown() override {
    EventManager::ResetInstanceForTests();
    PrankManager::ResetInstanceForTests();
    engine::Debug::SetOutput(nullptr);
  }

  // Only for slots that are filled: GetSubMenu gives null for an empty one, and the result is
  // dereferenced here.
  UIBase& Screen(SubMenus slot) { return *manager->GetSubMenu(slot); }
  bool Visible(SubMenus slot) { return Screen(slot).node().activeSelf(); }
  // Measured relative to the canvas, so 0 means the screen is at rest in its place and a slide
  // shows up as a distance from 0.
  float X(SubMenus slot) { return engine::RectTransform::GetLocalPosition(Screen(slot).node()).x; }
  static float Width() { return engine::RectTransform::screenSize().x; }

  Quiet quiet_;
  // Declared before tweens_, which is constructed from it. Members are destroyed in reverse order,
  // so the tween manager also goes first.
  engine::Engine engine_;
  engine::TweenManager tweens_;
  UIManager* manager = nullptr;
  FakeConfirm* dialog = nullptr;
};

TEST_F(UIManagerTest, StartShowsHomeAndHidesEveryOtherScreen) {
  EXPECT_EQ(manager->currentMenu(), SubMenus::Home);
  EXPECT_TRUE(Visible(SubMenus::Home));
  for (SubMenus slot : {SubMenus::MakeMeDo, SubMenus::PrankDetail, SubMenus::Alarm, SubMenus::DialogConfirm}) {
    EXPECT_FALSE(Visible(slot)) << ToString(slot);
  }
  // The first show puts Home in place directly, without the slide that a switch makes.
  EXPECT_FALSE(engine::Tween::IsTweening(Screen(SubMenus::Home).node()));
}

// Going up the slot order slides left (old out to -1.2 widths, new in from +1.2); going down
// slides right. Screens other than the two are hidden at once, open dialogs included.
TEST_F(UIManagerTest, SwitchSlidesBySlotOrder) {
  struct Case {
    SubMenus from;
    SubMenus to;
    float outSign;  // where the old screen goes
  };
  // Both cases end on MakeMeDo but come from opposite sides of it in the slot order: Home lies
  // below it and leaves to the left (-1), PrankDetail lies above it and leaves to the right (+1).
  for (Case c : {Case{SubMenus::Home, SubMenus::MakeMeDo, -1.0f}, Case{SubMenus::PrankDetail, SubMenus::MakeMeDo, 1.0f}}) {
    SCOPED_TRACE(ToString(c.from) + " -> " + ToString(c.to));
    // In the first case Home is already current and nothing slides; in the second this slides from
    // MakeMeDo to PrankDetail. The half second lets that finish, so it can't mix with the switch
    // under test.
    manager->GotoSubMenu(c.from);
    engine_.RunFor(0.5);
    manager->ShowDialogConfirm("Sure?", nullptr, nullptr);
    ASSERT_TRUE(Visible(SubMenus::DialogConfirm));

    manager->GotoSubMenu(c.to);
    EXPECT_EQ(manager->currentMenu(), c.to);
    EXPECT_TRUE(Visible(c.from));
    EXPECT_TRUE(Visible(c.to));
    // The new screen is at its starting point before a frame has run. With outSign -1 that is
    // -(-1) * 1.2 = +1.2 widths; with +1 it is -1.2 widths.
    EXPECT_FLOAT_EQ(X(c.to), -c.outSign * 1.2f * Width());
    EXPECT_FALSE(Visible(SubMenus::DialogConfirm));
    EXPECT_FALSE(Visible(SubMenus::Alarm));

    // One frame is enough to see both screens move: the old one has left 0 towards its exit side,
    // and the new one is still on its entry side but nearer than 1.2 widths.
    engine_.RunFrame();
    EXPECT_GT(X(c.from) * c.outSign, 0.0f);
    EXPECT_GT(X(c.to) * -c.outSign, 0.0f);
    EXPECT_LT(std::abs(X(c.to)), 1.2f * Width());

    // About 0.217 seconds into the slide (one frame plus 0.2) the old screen must still be shown,
    // and at about 0.317 it must be hidden. A slide time moved outside that window breaks these
    // checks.
    engine_.RunFor(0.2);
    EXPECT_TRUE(Visible(c.from)) << "hidden before its slide ended";
    engine_.RunFor(0.1);
    EXPECT_FALSE(Visible(c.from));
    // The old screen is put back to 0 once hidden, so it doesn't stay parked off to the side.
    EXPECT_FLOAT_EQ(X(c.from), 0.0f);
    EXPECT_TRUE(Visible(c.to));
    EXPECT_FLOAT_EQ(X(c.to), 0.0f);
  }
}

TEST_F(UIManagerTest, SwitchToTheCurrentScreenShowsItWithoutSlideAndHidesTheRest) {
  manager->GotoSubMenu(SubMenus::MakeMeDo);
  engine_.RunFor(0.5);
  manager->ShowDialogConfirm("Sure?", nullptr, nullptr);
  // Hidden directly rather than through the manager, so MakeMeDo stays the current slot while its
  // node is inactive. The switch to the same slot then has something to repair.
  Screen(SubMenus::MakeMeDo).Hide();

  manager->GotoSubMenu(SubMenus::MakeMeDo);
  EXPECT_TRUE(Visible(SubMenus::MakeMeDo));
  EXPECT_FALSE(Visible(SubMenus::DialogConfirm));
  EXPECT_FALSE(engine::Tween::IsTweening(Screen(SubMenus::MakeMeDo).node()));
  EXPECT_FLOAT_EQ(X(SubMenus::MakeMeDo), 0.0f);
  // The dialog was closed by the switch, not through the manager: it is still the modal record.
  EXPECT_EQ(manager->modalMenu(), dialog);
}

TEST_F(UIManagerTest, DialogOpensOverTheCurrentScreen) {
  manager->GotoSubMenu(SubMenus::MakeMeDo);
  engine_.RunFor(0.5);

  manager->ShowDialogConfirm("Sure?", nullptr, nullptr);
  // Opened again without closing the first: the same dialog object takes both calls and stays the
  // modal one.
  manager->ShowDialogConfirm("Really?", "Go", "Stay", nullptr, nullptr);
  // The outer parentheses keep the preprocessor from splitting the braced list into macro
  // arguments at its comma.
  EXPECT_EQ(dialog->shown, (std::vector<std::string>{"Sure?", "Really?|Go|Stay"}));
  EXPECT_EQ(manager->currentMenu(), SubMenus::MakeMeDo);
  EXPECT_TRUE(Visible(SubMenus::MakeMeDo));
  EXPECT_TRUE(Visible(SubMenus::DialogConfirm));
  EXPECT_EQ(manager->modalMenu(), dialog);

  // HideModal closes the dialog and also clears the modal record, whereas a screen switch only
  // closes it.
  manager->HideModal();
  EXPECT_FALSE(Visible(SubMenus::DialogConfirm));
  EXPECT_EQ(manager->modalMenu(), nullptr);
  EXPECT_TRUE(Visible(SubMenus::MakeMeDo));
}

// Coming back before the old slide-out has ended: the screen stays, its old slide is ended.
TEST_F(UIManagerTest, QuickReturnKeepsTheScreenShown) {
  manager->GotoSubMenu(SubMenus::MakeMeDo);
  // The slide lasts more than 0.2 seconds, so Home is still on its way out here. If the end of
  // that old slide still took effect after the return, it would hide Home during the half second
  // that follows.
  engine_.RunFor(0.1);
  manager->GotoSubMenu(SubMenus::Home);
  engine_.RunFor(0.5);
  EXPECT_TRUE(Visible(SubMenus::Home));
  EXPECT_FLOAT_EQ(X(SubMenus::Home), 0.0f);
  EXPECT_FALSE(Visible(SubMenus::MakeMeDo));
}

TEST_F(UIManagerTest, DialogOperationOnASlotWithoutItsDialogDoesNothing) {
  // This fixture leaves the DialogMessage slot empty, so the call must not leave a modal record
  // behind.
  manager->ShowDialogMessage("Hello", "OK", nullptr);
  EXPECT_EQ(manager->modalMenu(), nullptr);
  // Hide acts on the slot it is given, even when that slot is the current screen.
  manager->Hide(SubMenus::Home);
  EXPECT_FALSE(Visible(SubMenus::Home));
}

// The main scene names the screens by slot; a slot that names no screen fails at load.
TEST(UIManagerSceneTest, SlotsAndFieldsBindFromTheScene) {
  RegisterScreenShellComponents();
  // Builds the parsed nodes under the scene's root and returns the binding errors collected on the
  // way, so a bad field can be examined as data.
  auto build = [](const char* text, engine::Scene& scene) {
    engine::BindContext context("main.json", nullptr);
    engine::NodeTreeLoader::Build(nlohmann::json::parse(text), scene.root(), context);
    return context.TakeErrors();
  };
  engine::Scene scene("main");
  // Manager stands before Canvas, so its paths point at nodes that come later in the text and must
  // still resolve. DialogMessageIOS is given a plain UIBase: binding accepts it without the dialog
  // interface.
  auto errors = build(R"({"nodes": [
      {"name": "Manager", "components": [{"component": "UIManager",
         "subMenus": {"Home": "Canvas/Home", "DialogMessageIOS": "Canvas/Shop"}, "menuCamera": "Canvas"}]},
      {"name": "Canvas", "children": [
         {"name": "Home", "components": [{"component": "UIActivity", "disableBabble": true}]},
         {"name": "Shop", "components": [{"component": "UIBase"}]}]}]})",
                      scene);
  // The message is only evaluated when the assertion fails, which is when the list has a first
  // entry to print.
  ASSERT_TRUE(errors.empty()) << errors.front().ToString();
  auto* manager = scene.Find("Manager")->GetComponent<UIManager>();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->GetSubMenu(SubMenus::Home), scene.Find("Canvas/Home")->GetComponent<UIActivity>());
  EXPECT_TRUE(manager->GetSubMenu(SubMenus::Home)->disableBabble);
  EXPECT_EQ(manager->GetSubMenu(SubMenus::DialogMessageIOS), scene.Find("Canvas/Shop")->GetComponent<UIBase>());
  // A slot that the scene leaves out reads as null and is not an error.
  EXPECT_EQ(manager->GetSubMenu(SubMenus::MakeMeDo), nullptr);
  EXPECT_EQ(manager->menuCamera.get(), scene.Find("Canvas"));

  engine::Scene bad("bad");
  errors = build(R"({"nodes": [{"name": "Manager", "components": [{"component": "UIManager",
                     "subMenus": {"Hom": "Manager"}}]}]})",
                 bad);
  // Fatal on purpose, since the next line indexes the first entry.
  ASSERT_EQ(errors.size(), 1u);
  // The pointer walks the JSON by index and key: first node, first component, its subMenus, then
  // the key that matches no slot.
  EXPECT_EQ(errors[0].pointer, "/nodes/0/components/0/subMenus/Hom");
}

// Dialogs that record what they were opened with; a callback given to them is called once.
class FakeEnterTime : public UIBase, public IUIDialogEnterTime {
  DODA_COMPONENT(FakeEnterTime)

 public:
  using UIBase::Show;
  // Answers yes from inside Show, with the time it was opened with, so the callback has already
  // run when the manager's call returns. The other callback is dropped.
  void Show(const std::string& time, const std::string& question, std::function<void(const std::string&)> yes,
            std::function<void()>) override {
    UIBase::Show();
    shown.push_back(time + "|" + question);
    if (yes) yes(time);
  }
  std::vector<std::string> shown;
};

class FakeMessage : public UIBase, public IUIDialogMessage {
  DODA_COMPONENT(FakeMessage)

 public:
  using UIBase::Show;
  void Show(const std::string& message, const std::string& buttonText, std::function<void()> callback) override {
    UIBase::Show();
    shown.push_back(message + "|" + buttonText);
    if (callback) callback();
  }
  std::vector<std::string> shown;
};

class FakeTimer : public UIBase, public IUIDialogPrankActivateTimer {
  DODA_COMPONENT(FakeTimer)

 public:
  using UIBase::Show;
  // Keeps the address rather than a copy, so a test can check that the very same prank arrived.
  // The prank has to outlive those checks.
  void Show(PrankData& prankData) override {
    UIBase::Show();
    pranks.push_back(&prankData);
  }
  std::vector<PrankData*> pranks;
};

class FakeInProgressScreen : public UIBase, public IUIPrankInProgress {
  DODA_COMPONENT(FakeInProgressScreen)

 public:
  void SetMode(BLEConstants::Modes mode) override {
    modes.push_back(mode);
    // Captures the current slot at the moment of the call, which lets a test tell a switch made
    // before SetMode from one made after it.
    currentAtCall.push_back(UIManager::instance()->currentMenu());
  }
  std::vector<BLEConstants::Modes> modes;
  std::vector<SubMenus> currentAtCall;
};

// Every dialog slot filled, over MakeMeDo, with a language whose Continue and Go Back texts
// are known.
class UIManagerDialogTest : public UIManagerTest {
 protected:
  void SetUp() override {
    UIManagerTest::SetUp();
    language_.name = "English";
    language_.strings[LocalizationKeys::ID_Continue] = "Keep going";
    language_.strings[LocalizationKeys::ID_GoBack] = "Go back";
    engine::Node* localization = engine_.CreateNode("LocalizationManager");
    // The node stays inactive until the language is in the list, so the component doesn't become
    // active with an empty one.
    localization->SetActive(false);
    localization->AddComponent<LocalizationManager>()->languages.push_back(&language_);
    localization->SetActive(true);

    engine::Node* canvas = engine_.Find("Canvas");
    leaveApp = Add<FakeConfirm>(canvas, SubMenus::DialogConfirmLeaveApp);
    enterTime = Add<FakeEnterTime>(canvas, SubMenus::DialogEnterTime);
    message = Add<FakeMessage>(canvas, SubMenus::DialogMessage);
    messageIOS = Add<FakeMessage>(canvas, SubMenus::DialogMessageIOS);
    timer = Add<FakeTimer>(canvas, SubMenus::DialogPrankActivateTimer);
    inProgress = Add<FakeInProgressScreen>(canvas, SubMenus::PrankInProgress);
    manager->GotoSubMenu(SubMenus::MakeMeDo);
    engine_.RunFor(0.5);
  }

  // Fills a slot of a manager that has already started. The start that hides screens is over by
  // then, so the node is made inactive before its component is added; otherwise the screen would
  // be visible from the outset.
  template <class T>
  T* Add(engine::Node* canvas, SubMenus slot) {
    engine::Node* node = canvas->CreateChild(ToString(slot));
    node->SetActive(false);
    T* screen = node->AddComponent<T>();
    manager->subMenus[slot] = screen;
    return screen;
  }

  LocalizationLanguage language_;
  FakeConfirm* leaveApp = nullptr;
  FakeEnterTime* enterTime = nullptr;
  FakeMessage* message = nullptr;
  FakeMessage* messageIOS = nullptr;
  FakeTimer* timer = nullptr;
  FakeInProgressScreen* inProgress = nullptr;
};

TEST_F(UIManagerDialogTest, EachShowOpensItsSlotsDialogWithTheArgumentsAsTheyCame) {
  std::vector<std::string> calls;
  PrankData prank;
  // The calls and reads are stored as functions because a case must read its fake after opening
  // it, not while the table is being built.
  struct Case {
    SubMenus slot;
    std::function<void()> open;
    std::function<std::vector<std::string>()> shown;
    std::vector<std::string> expected;
  };
  // The leave-app call takes no button texts: the manager supplies those stored under ID_Continue
  // and ID_GoBack, hence "Keep going" and "Go back". The timer's fake holds pointers, so its
  // lambda yields one "prank" for each; which prank it was is checked after the loop.
  const Case cases[] = {
      {SubMenus::DialogConfirmLeaveApp,
       [&] { manager->ShowDialogConfirmLeaveApp("Leave?", nullptr, nullptr); },
       [&] { return leaveApp->shown; },
       {"Leave?|Keep going|Go back"}},
      {SubMenus::DialogEnterTime,
       [&] { manager->ShowDialogEnterTime("7:05PM", "When?", [&](const std::string& t) { calls.push_back(t); }, nullptr); },
       [&] { return enterTime->shown; },
       {"7:05PM|When?"}},
      {SubMenus::DialogMessage,
       [&] { manager->ShowDialogMessage("Hi", "OK", [&] { calls.push_back("message"); }); },
       [&] { return message->shown; },
       {"Hi|OK"}},
      {SubMenus::DialogMessageIOS,
       [&] { manager->ShowDialogMessageIOS("Hey", "Fine", [&] { calls.push_back("ios"); }); },
       [&] { return messageIOS->shown; },
       {"Hey|Fine"}},
      {SubMenus::DialogPrankActivateTimer,
       [&] { manager->ShowDialogPrankActivate(prank); },
       [&] { return std::vector<std::string>(timer->pranks.size(), "prank"); },
       {"prank"}},
  };
  // No dialog is closed between cases. Each opens on top of the earlier ones, and modalMenu has to
  // follow to the latest.
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.slot));
    c.open();
    EXPECT_EQ(c.shown(), c.expected);
    EXPECT_TRUE(Visible(c.slot));
    EXPECT_EQ(manager->modalMenu(), manager->GetSubMenu(c.slot));
    EXPECT_EQ(manager->currentMenu(), SubMenus::MakeMeDo);
    EXPECT_TRUE(Visible(SubMenus::MakeMeDo));
  }
  // The order is that of the cases, as the fakes answer inside Show. The leave-app callbacks are
  // null and the timer dialog takes none, which leaves three entries.
  EXPECT_EQ(calls, (std::vector<std::string>{"7:05PM", "message", "ios"}));
  EXPECT_EQ(timer->pranks, std::vector<PrankData*>{&prank});
}

TEST_F(UIManagerDialogTest, PrankModeInProgressSwitchesFirstThenSetsTheMode) {
  manager->ShowPrankModeInProgress(BLEConstants::Modes::Bed);
  EXPECT_EQ(inProgress->modes, std::vector<BLEConstants::Modes>{BLEConstants::Modes::Bed});
  // Had the mode been set before the switch, this would hold MakeMeDo, where the fixture left off.
  EXPECT_EQ(inProgress->currentAtCall, std::vector<SubMenus>{SubMenus::PrankInProgress});
  EXPECT_TRUE(Visible(SubMenus::PrankInProgress));
  // The in-progress view is a screen reached by a switch, not a dialog, so no modal is recorded.
  EXPECT_EQ(manager->modalMenu(), nullptr);
}

}  // namespace
