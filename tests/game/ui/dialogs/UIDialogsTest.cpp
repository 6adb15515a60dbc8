/*
 * Opens the confirm, message and prank-timer dialogs through a hand-built UIManager and checks
 * their texts, callbacks, sounds and visibility. SetUp wires a small scene in code: the sound
 * manager first, then the language, then the screens in their slots, and one frame to let them
 * start. Each test calls a ShowDialog method, runs frames on a fixed clock, presses buttons
 * directly and reads the nodes and counters afterwards. Sounds travel from the sound manager into
 * the headless output, and Effects() drains that record, so each check covers only what was played
 * since the last one. The managers behind the dialogs are shared by the whole process, so they are
 * reset before and after every test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioOutput.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/FixedStepClock.h"
#include "engine/core/Node.h"
#include "engine/devices/Devices.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/serialization/BindContext.h"
#include "engine/serialization/JsonFieldBinder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/comms/BLEManager.h"
#include "game/data/alarm/AlarmManager.h"
#include "game/data/prank/PrankData.h"
#include "game/data/prank/PrankManager.h"
#include "game/localization/LocalizationLanguage.h"
#include "game/localization/LocalizationManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/IUIPrankInProgress.h"
#include "game/ui/UIActivity.h"
#include "game/ui/UIManager.h"
#include "game/ui/dialogs/UIDialogConfirm.h"
#include "game/ui/dialogs/UIDialogMessage.h"
#include "game/ui/dialogs/UIDialogPrankActivateTimer.h"
#include "game/ui/settings/SettingsManager.h"
#include "game/utils/EventManager.h"

namespace {

// The prank-in-progress screen, recording the modes it is given.
class FakeInProgress : public UIBase, public IUIPrankInProgress {
  DODA_COMPONENT(FakeInProgress)

 public:
  // Appends rather than overwrites, so a test that compares the whole list also catches a second,
  // unwanted call.
  void SetMode(BLEConstants::Modes mode) override { modes.push_back(mode); }
  std::vector<BLEConstants::Modes> modes;
};

// Drops log lines. Debug keeps only a pointer to it, so it has to be unhooked before the fixture
// is destroyed.
struct Quiet : engine::ILogOutput {
  void Write(engine::LogType, std::string_view) override {}
};

// A screen manager with Home, the dialogs and a fake prank-in-progress screen in their slots,
// a sound manager whose channels the headless output records, and one language whose Yes and No
// texts are recognisable. The manager has had its first frame (Home shown, dialogs hidden).
class UIDialogsTest : public ::testing::Test {
 protected:
  // Every frame advances 1/60 s whatever the real time, so RunFor(4.9) is about 294 frames on any
  // machine and the timer bounds below can be tight.
  UIDialogsTest() : engine_(std::make_unique<engine::FixedStepClock>(1.0 / 60.0)) {}

  void SetUp() override {
    engine::Debug::SetOutput(&quiet_);
    // Saved preferences and singletons outlive a single test, so they are emptied before any node
    // that might read them is created.
    engine::PlayerPrefs::DeleteAll();
    EventManager::ResetInstanceForTests();
    PrankManager::ResetInstanceForTests();
    AlarmManager::ResetInstanceForTests();
    SettingsManager::ResetInstanceForTests();
    engine::Devices::SetAudio(&audio_);

    engine::Node* soundNode = engine_.CreateNode("SoundManager");
    sound_ = soundNode->AddComponent<SoundManager>();
    // The node names matter twice: the paths bound below must match them, and Effects() looks for
    // lines that begin with "AudioSFX".
    engine_.CreateNode("AudioSFX", soundNode)->AddComponent<engine::AudioSource>();
    engine_.CreateNode("AudioMusic", soundNode)->AddComponent<engine::AudioSource>();
    engine::BindContext context("test", nullptr);
    // The two sources are given as scene paths and only turned into pointers by ResolveReferences,
    // which is why the nodes are created first. A path that finds nothing should end the setup
    // here instead of showing up later as missing sounds.
    engine::JsonFieldBinder::Bind(
        nlohmann::json::parse(R"({"_audioSFX": "SoundManager/AudioSFX", "_audioMusic": "SoundManager/AudioMusic"})"),
        engine::JsonPath(), *sound_, "SoundManager", context);
    context.ResolveReferences(engine_.activeScene().root());
    ASSERT_TRUE(context.TakeErrors().empty());
    // Only the effects these tests expect have clips. The clip's name, not the enum's, is what
    // Effects() returns.
    sound_->clips[SoundEffects::PopUp] = &popUp_;
    sound_->clips[SoundEffects::TapAffirmative] = &yes_;
    sound_->clips[SoundEffects::TapNegagive] = &no_;

    language_.name = "English";
    language_.strings[LocalizationKeys::ID_Yes] = "Yes please";
    language_.strings[LocalizationKeys::ID_No] = "No thanks";
    engine::Node* localization = engine_.CreateNode("LocalizationManager");
    // The node is off while the component is added and given its language, so whatever runs on
    // activation finds the list already filled.
    localization->SetActive(false);
    localization->AddComponent<LocalizationManager>()->languages.push_back(&language_);
    localization->SetActive(true);

    engine::Node* canvas = engine_.CreateNode("Canvas");
    manager = engine_.CreateNode("UIManager")->AddComponent<UIManager>();
    // Screens are found by slot, so a dialog that is not put into subMenus cannot be opened
    // through the manager.
    manager->subMenus[SubMenus::Home] = canvas->CreateChild("Home")->AddComponent<UIActivity>();

    engine::Node* confirmNode = canvas->CreateChild("DialogConfirm");
    confirm = confirmNode->AddComponent<UIDialogConfirm>();
    // The parts are assigned straight to the dialog's fields, in place of a prefab. Each label
    // sits under its button's node.
    confirm->textMessage = confirmNode->CreateChild("Message")->AddComponent<engine::Text>();
    confirm->buttonYes = confirmNode->CreateChild("Yes")->AddComponent<engine::Button>();
    confirm->textButtonYes = confirm->buttonYes->node().CreateChild("Label")->AddComponent<engine::Text>();
    confirm->buttonNo = confirmNode->CreateChild("No")->AddComponent<engine::Button>();
    confirm->textButtonNo = confirm->buttonNo->node().CreateChild("Label")->AddComponent<engine::Text>();
    confirm->buttonX = confirmNode->CreateChild("X")->AddComponent<engine::Button>();
    manager->subMenus[SubMenus::DialogConfirm] = confirm;

    engine::Node* messageNode = canvas->CreateChild("DialogMessage");
    message = messageNode->AddComponent<UIDialogMessage>();
    message->textMessage = messageNode->CreateChild("Message")->AddComponent<engine::Text>();
    message->buttonOK = messageNode->CreateChild("OK")->AddComponent<engine::Button>();
    message->textButtonOK = message->buttonOK->node().CreateChild("Label")->AddComponent<engine::Text>();
    manager->subMenus[SubMenus::DialogMessage] = message;

    engine::Node* timerNode = canvas->CreateChild("DialogPrankActivateTimer");
    timer = timerNode->AddComponent<UIDialogPrankActivateTimer>();
    timer->imageFill = timerNode->CreateChild("Ring")->AddComponent<engine::Image>();
    manager->subMenus[SubMenus::DialogPrankActivateTimer] = timer;

    inProgress = canvas->CreateChild("PrankInProgress")->AddComponent<FakeInProgress>();
    manager->subMenus[SubMenus::PrankInProgress] = inProgress;

    engine_.RunFrame();
    // Forgets anything played during the first frame, so a test's first Effects() call starts from
    // an empty record.
    audio_.ClearHistory();
  }

  void TearDown() override {
    // The devices and the log hold pointers to members of this fixture. Both are cleared here
    // because TearDown runs before those members are destroyed.
    engine::Devices::SetAudio(nullptr);
    EventManager::ResetInstanceForTests();
    PrankManager::ResetInstanceForTests();
    AlarmManager::ResetInstanceForTests();
    SettingsManager::ResetInstanceForTests();
    // A static flag that would otherwise carry over into the next test in the same process.
    BLEManager::created = false;
    engine::PlayerPrefs::DeleteAll();
    engine::Debug::SetOutput(nullptr);
  }

  // The effects played since the last call, by clip name.
  std::vector<std::string> Effects() {
    std::vector<std::string> played;
    for (const std::string& line : audio_.history()) {
      const std::string prefix = "AudioSFX play ";
      // Keeps the word after the prefix: a line starting "AudioSFX play Sfx/PopUp " gives
      // "Sfx/PopUp", cut from position 14 to the next space. With no further space the name runs
      // to the end of the line. Lines of the music channel do not start with the prefix and are
      // skipped.
      if (line.rfind(prefix, 0) == 0) played.push_back(line.substr(prefix.size(), line.find(' ', prefix.size()) - prefix.size()));
    }
    audio_.ClearHistory();
    return played;
  }

  Quiet quiet_;
  engine::HeadlessAudioOutput audio_;  // outlives the engine's audio sources
  engine::Engine engine_;
  const engine::AudioClip popUp_{"Sfx/PopUp", "", 0.3f};
  const engine::AudioClip yes_{"Sfx/TapAffirmative", "", 0.2f};
  const engine::AudioClip no_{"Sfx/TapNegagive", "", 0.2f};
  LocalizationLanguage language_;
  // Raw pointers into the scene, set by SetUp; the scene's nodes hold the components.
  SoundManager* sound_ = nullptr;
  UIManager* manager = nullptr;
  UIDialogConfirm* confirm = nullptr;
  UIDialogMessage* message = nullptr;
  UIDialogPrankActivateTimer* timer = nullptr;
  FakeInProgress* inProgress = nullptr;
};

TEST_F(UIDialogsTest, ConfirmLabelsFromTheLanguageAndYesRunsOnceThenHides) {
  int yes = 0;
  int no = 0;
  // This form passes no labels, so the two texts must come from the language set up above. They
  // are checked before any frame has run: showing the dialog fills it at once.
  manager->ShowDialogConfirm("Ready?", [&] { ++yes; }, [&] { ++no; });
  EXPECT_TRUE(confirm->node().activeSelf());
  EXPECT_EQ(confirm->textMessage->text(), "Ready?");
  EXPECT_EQ(confirm->textButtonYes->text(), "Yes please");
  EXPECT_EQ(confirm->textButtonNo->text(), "No thanks");
  EXPECT_EQ(Effects(), std::vector<std::string>{"Sfx/PopUp"});
  EXPECT_EQ(manager->modalMenu(), confirm);
  // A dialog is recorded as the modal menu and leaves the current menu alone, so Home is still the
  // screen underneath.
  EXPECT_EQ(manager->currentMenu(), SubMenus::Home);

  engine_.RunFrame();  // the dialog's first frame wires its buttons
  confirm->buttonYes->Press();
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(no, 0);
  EXPECT_FALSE(confirm->node().activeSelf());
  // The pop-up sound was drained by the earlier Effects() call, so only the tap may be left.
  EXPECT_EQ(Effects(), std::vector<std::string>{"Sfx/TapAffirmative"});
  EXPECT_EQ(manager->modalMenu(), confirm);  // a dialog closing itself stays recorded
}

// No and X both run the no callback and play the negative tap; the five-argument form takes
// its labels as given.
TEST_F(UIDialogsTest, NoAndXRunTheNoCallback) {
  // Both passes use the same dialog object with new counters, so the second pass also needs the
  // new callbacks to have replaced the first ones.
  for (bool viaX : {false, true}) {
    SCOPED_TRACE(viaX ? "X" : "No");
    int yes = 0;
    int no = 0;
    manager->ShowDialogConfirm("Leave?", "Go", "Stay", [&] { ++yes; }, [&] { ++no; });
    EXPECT_EQ(confirm->textButtonYes->text(), "Go");
    EXPECT_EQ(confirm->textButtonNo->text(), "Stay");
    engine_.RunFrame();
    // Throws away the pop-up sound so that the last check sees the tap alone.
    Effects();
    (viaX ? confirm->buttonX : confirm->buttonNo)->Press();
    EXPECT_EQ(yes, 0);
    EXPECT_EQ(no, 1);
    EXPECT_FALSE(confirm->node().activeSelf());
    EXPECT_EQ(Effects(), std::vector<std::string>{"Sfx/TapNegagive"});
  }
}

// A callback runs before the dialog hides, so it may open the dialog again; the second Show
// replaces the texts and the callbacks.
TEST_F(UIDialogsTest, SecondShowReplacesTextsAndCallbacks) {
  std::vector<std::string> calls;
  manager->ShowDialogConfirm("First?", [&] { calls.push_back("first yes"); }, [&] { calls.push_back("first no"); });
  engine_.RunFrame();
  // The dialog is still open here, so this shows it over itself. The null callback must replace
  // "first no" too, or pressing No would add to calls.
  manager->ShowDialogConfirm("Second?", "A", "B", [&] { calls.push_back("second yes"); }, nullptr);
  EXPECT_EQ(confirm->textMessage->text(), "Second?");
  confirm->buttonNo->Press();  // no callback now: only closes
  EXPECT_FALSE(confirm->node().activeSelf());
  EXPECT_TRUE(calls.empty());

  // The buttons were wired by the frame run earlier, so no new frame is needed before the press.
  // The callback opens the message while the confirm dialog is still open; the confirm dialog then
  // hides only itself and the message stays up.
  manager->ShowDialogConfirm("Again?", [&] {
    calls.push_back("outer yes");
    manager->ShowDialogMessage("Done", "OK", nullptr);
  }, nullptr);
  confirm->buttonYes->Press();
  EXPECT_EQ(calls, std::vector<std::string>{"outer yes"});
  EXPECT_TRUE(message->node().activeSelf());
}

TEST_F(UIDialogsTest, MessageShowsItsTextsAndOkRunsTheCallbackSilently) {
  int ok = 0;
  manager->ShowDialogMessage("Doda is connected!", "Great", [&] { ++ok; });
  EXPECT_TRUE(message->node().activeSelf());
  EXPECT_EQ(message->textMessage->text(), "Doda is connected!");
  EXPECT_EQ(message->textButtonOK->text(), "Great");
  engine_.RunFrame();
  message->buttonOK->Press();
  EXPECT_EQ(ok, 1);
  EXPECT_FALSE(message->node().activeSelf());
  // Nothing has drained the record since SetUp, so this covers the opening as well as the OK
  // press.
  EXPECT_TRUE(Effects().empty());

  manager->ShowDialogMessage("Again", "OK", nullptr);  // no callback: OK only closes
  message->buttonOK->Press();
  // The count staying at 1 shows that the null callback replaced the earlier one.
  EXPECT_EQ(ok, 1);
  EXPECT_FALSE(message->node().activeSelf());
}

// The timer arms the prank on the first frame past 5 s, exactly once, and on the first frame
// past 10 s closes and shows the prank-in-progress screen for the prank's mode. The ring fills
// over the whole 10 s.
TEST_F(UIDialogsTest, PrankTimerArmsAtFiveSecondsAndHandsOverAtTen) {
  int activations = 0;
  // Arming a prank sends this event, so counting it catches a second arming that the prank's
  // active flag alone would hide.
  EventManager::instance().AddListener(GameEventIDs::RecentPranksUpdated,
                                       GameEventCallback(this, "count", [&](const GameEventArgs*) { ++activations; }));
  PrankData prank;
  prank.blePrankMode = BLEConstants::Modes::Fridge;
  manager->ShowDialogPrankActivate(prank);
  EXPECT_TRUE(timer->node().activeSelf());
  EXPECT_FLOAT_EQ(timer->imageFill->fillAmount(), 0);

  engine_.RunFor(4.9);
  EXPECT_EQ(activations, 0);
  EXPECT_FALSE(prank.active);
  // 4.9 s of 10 s is 0.49 of the ring. The tolerance of 0.01 equals 0.1 s, or six frames.
  EXPECT_NEAR(timer->imageFill->fillAmount(), 0.49f, 0.01f);

  while (!timer->inPost()) engine_.RunFrame();
  // The loop above stops on the first frame in the second phase, so the time can exceed 5 s by one
  // step at most. The limit of a step and a half, 5.025 s, leaves room for float rounding.
  EXPECT_GT(timer->timer(), 5.0f);
  EXPECT_LT(timer->timer(), 5.0f + 1.5f / 60.0f);
  EXPECT_EQ(activations, 1);
  // The flag is read from the test's own object: the dialog changes the prank it was given, not a
  // copy.
  EXPECT_TRUE(prank.active);

  while (timer->node().activeSelf()) engine_.RunFrame();
  EXPECT_GT(timer->timer(), 10.0f);
  EXPECT_LT(timer->timer(), 10.0f + 1.5f / 60.0f);
  // Still one: the second half of the count must not arm the prank again.
  EXPECT_EQ(activations, 1);
  EXPECT_EQ(manager->currentMenu(), SubMenus::PrankInProgress);
  // Comparing the whole list shows that the mode was handed over exactly once.
  EXPECT_EQ(inProgress->modes, std::vector<BLEConstants::Modes>{BLEConstants::Modes::Fridge});
}

// A screen switch before 5 s hides the timer, so the prank is never armed; opening it again
// starts the count from zero.
TEST_F(UIDialogsTest, PrankTimerHiddenEarlyNeverArmsAndRestartsFromZero) {
  PrankData prank;
  manager->ShowDialogPrankActivate(prank);
  engine_.RunFor(3);
  manager->GotoSubMenu(SubMenus::Home);
  // 3 s and 5 s make 8 s, past the arming point if the hidden dialog had gone on counting.
  engine_.RunFor(5);
  EXPECT_FALSE(prank.active);
  EXPECT_FALSE(timer->inPost());

  manager->ShowDialogPrankActivate(prank);
  // Read before any frame runs, so opening the dialog is itself what clears the time and the ring.
  EXPECT_FLOAT_EQ(timer->timer(), 0);
  EXPECT_FLOAT_EQ(timer->imageFill->fillAmount(), 0);
  // Had the earlier 3 s been kept, the count would now stand at 7.5 s and the prank would be
  // armed.
  engine_.RunFor(4.5);
  EXPECT_FALSE(prank.active);
}

}  // namespace
