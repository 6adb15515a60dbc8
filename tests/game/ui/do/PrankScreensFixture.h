/*
 * Builds a small running app around the three prank screens, so tests can press buttons and then
 * check what the toy was sent, which effects sounded and which screen shows. SetUp wires
 * singletons, sound, screens and dialogs first, then connects the toy, loads the prank lists and
 * runs the screen manager's load step over the filled slots. Toy writes gather in the base
 * fixture's `ble.writes`, which SentSince turns into timed text for ExpectTraffic; effects gather
 * in the shared audio recorder, which Effects drains. Report plays the toy's side of the talk, and
 * TearDown resets the process-wide state the next test would otherwise inherit.
 */
#pragma once
#include <utility>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioOutput.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/devices/Devices.h"
#include "engine/serialization/BindContext.h"
#include "engine/serialization/EnumTraits.h"
#include "engine/serialization/JsonFieldBinder.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/AppComposition.h"
#include "game/comms/HexText.h"
#include "game/comms/ToyCommands.h"
#include "game/data/prank/PrankData.h"
#include "game/data/prank/PrankManager.h"
#include "game/data/prank/PranksList.h"
#include "game/localization/LocalizationLanguage.h"
#include "game/localization/LocalizationManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/settings/SettingsManager.h"
#include "game/ui/UIActivity.h"
#include "game/ui/UIManager.h"
#include "game/ui/dialogs/UIDialogConfirm.h"
#include "game/ui/dialogs/UIDialogPrankActivateTimer.h"
#include "game/ui/do/UIMode.h"
#include "game/ui/do/UIPrankDetail.h"
#include "game/ui/do/UIPrankInProgress.h"
#include "tests/game/comms/BLEManagerFixture.h"

// The mode, prank-in-progress and prank detail screens from their prefabs, the yes/no and
// prank-timer dialogs, Home and Make Me Do placeholders in a screen manager; the English
// texts, the prank lists of the assets, and a connected scripted toy.
class PrankScreensFixture : public BLEManagerFixture {
 protected:
  // A write of the toy traffic: its bytes as "Tx: " text and its time since `t0`.
  struct Sent {
    std::string bytes;
    double at;
  };

  void SetUp() override {
    BLEManagerFixture::SetUp();
    PrankManager::ResetInstanceForTests();
    // The toy answers the mode request that follows a stop with Default (it has stopped);
    // every other request goes unanswered unless a test reports for the toy.
    ble.answer = [this](std::span<const uint8_t> data) -> std::vector<uint8_t> {
      // A write starting 81 00 arms the flag and the next lone 1A uses it up: after one stop, the
      // first 1A is answered 1A 00 and a second 1A gets an empty answer.
      if (data.size() > 1 && data[0] == 0x81 && data[1] == 0x00) stopped_ = true;
      if (data.size() == 1 && data[0] == 0x1A && std::exchange(stopped_, false)) return {0x1A, 0x00};
      return {};
    };
    AppComposition::RegisterTypes();
    // Without the variable the assets are looked up under the working directory, as "./assets".
    const char* source = std::getenv("DODA_SOURCE_DIR");
    engine::Resources::SetRoot(std::string(source ? source : ".") + "/assets");

    engine::Node* languageNode = engine_.CreateNode("LocalizationManager");
    // The node stays inactive until its language list is filled, so the manager does not become
    // active with an empty list.
    languageNode->SetActive(false);
    auto* localization = languageNode->AddComponent<LocalizationManager>();
    auto english = engine::Resources::Load<LocalizationLanguage>("languages/English");
    ASSERT_TRUE(english) << english.ErrorText();
    localization->languages.push_back(english.value());
    languageNode->SetActive(true);

    engine::Devices::SetAudio(&Audio());
    engine::Node* soundNode = engine_.CreateNode("SoundManager");
    soundNode->SetActive(false);
    auto* sound = soundNode->AddComponent<SoundManager>();
    // The child's name matters twice: the JSON path bound below must find it, and Effects looks
    // for it at the start of the recorder's lines.
    soundNode->CreateChild("AudioSFX")->AddComponent<engine::AudioSource>();
    engine::BindContext context("test", nullptr);
    engine::JsonFieldBinder::Bind(nlohmann::json::parse(R"({"_audioSFX": "SoundManager/AudioSFX"})"), engine::JsonPath(),
                                  *sound, "SoundManager", context);
    // The binding above names its target by path, so the reference is resolved here, once the
    // child exists in the scene.
    context.ResolveReferences(engine_.activeScene().root());
    ASSERT_TRUE(context.TakeErrors().empty());
    for (const engine::AudioClip& clip : Clips()) {
      int64_t value = 0;
      // Dropping the four characters of "Sfx/" leaves the enum name, so "Sfx/Night" is stored
      // under SoundEffects::Night. The map keeps the clip's address, which stays valid because the
      // static list is not changed once built.
      if (engine::EnumTraits<SoundEffects>::Info().ValueOf(clip.name.substr(4), value)) {
        sound->clips[static_cast<SoundEffects>(value)] = &clip;
      }
    }
    soundNode->SetActive(true);

    engine::Node* canvas = engine_.CreateNode("Canvas");
    screens = engine_.CreateNode("UIManager")->AddComponent<UIManager>();
    screens->subMenus[SubMenus::Home] = canvas->CreateChild("Home")->AddComponent<UIActivity>();
    screens->subMenus[SubMenus::MakeMeDo] = Hidden(canvas, "MakeMeDo")->AddComponent<UIActivity>();
    modeScreen = Place<UIMode>(canvas, "Screens/Mode");
    inProgress = Place<UIPrankInProgress>(canvas, "Screens/PrankInProgress");
    detail = Place<UIPrankDetail>(canvas, "Screens/PrankDetail");
    screens->subMenus[SubMenus::Mode] = modeScreen;
    screens->subMenus[SubMenus::PrankInProgress] = inProgress;
    screens->subMenus[SubMenus::PrankDetail] = detail;

    // This dialog is put together by hand, so its buttons and text have to be assigned here before
    // the load step.
    engine::Node* confirmNode = Hidden(canvas, "DialogConfirm");
    confirm = confirmNode->AddComponent<UIDialogConfirm>();
    confirm->buttonYes = confirmNode->CreateChild("ButtonYes")->AddComponent<engine::Button>();
    confirm->buttonNo = confirmNode->CreateChild("ButtonNo")->AddComponent<engine::Button>();
    confirm->textMessage = confirmNode->CreateChild("TextMessage")->AddComponent<engine::Text>();
    screens->subMenus[SubMenus::DialogConfirm] = confirm;
    timer = Hidden(canvas, "DialogPrankActivateTimer")->AddComponent<UIDialogPrankActivateTimer>();
    screens->subMenus[SubMenus::DialogPrankActivateTimer] = timer;

    Connect();
    PrankManager::instance().LoadPrankData();
    screens->Load();
    RunFor(0.5);
    // Drops whatever sounded during start-up, so a test's first Effects call reports its own
    // sounds.
    Audio().ClearHistory();
  }

  // The channels' recorder and a clip "Sfx/NAME" for every effect; both outlive every engine.
  static engine::HeadlessAudioOutput& Audio() {
    static engine::HeadlessAudioOutput audio;
    return audio;
  }
  static const std::vector<engine::AudioClip>& Clips() {
    static const std::vector<engine::AudioClip> clips = [] {
      std::vector<engine::AudioClip> made;
      for (auto& [name, value] : engine::EnumTraits<SoundEffects>::Info().values) made.push_back({"Sfx/" + name, "", 0.2f});
      return made;
    }();
    return clips;
  }
  // The effects played since the last call, by clip name.
  std::vector<std::string> Effects() {
    std::vector<std::string> played;
    const std::string prefix = "AudioSFX play ";
    for (const std::string& line : Audio().history()) {
      // For "AudioSFX play Sfx/Night ..." the name starts at 14 and ends before the next space,
      // giving "Sfx/Night". With no further space the length is huge and substr takes the rest of
      // the line.
      if (line.rfind(prefix, 0) == 0) played.push_back(line.substr(prefix.size(), line.find(' ', prefix.size()) - prefix.size()));
    }
    // Clears the lines of other channels too, not just the ones returned.
    Audio().ClearHistory();
    return played;
  }

  void TearDown() override {
    engine::Devices::SetAudio(nullptr);
    SettingsManager::ResetInstanceForTests();
    PrankManager::ResetInstanceForTests();
    engine::Resources::Clear();
    BLEManagerFixture::TearDown();
  }

  // Switches the node off before the caller adds components, so they are added to an inactive
  // node.
  engine::Node* Hidden(engine::Node* parent, const std::string& name) {
    engine::Node* node = parent->CreateChild(name);
    node->SetActive(false);
    return node;
  }

  template <class T>
  T* Place(engine::Node* parent, const std::string& prefab) {
    auto loaded = engine::Resources::Load<engine::Node>(prefab);
    // A non-fatal check, since ASSERT_TRUE cannot be used in a function that returns a value; a
    // failed load yields null.
    EXPECT_TRUE(loaded) << loaded.ErrorText();
    if (!loaded) return nullptr;
    engine::Node* copy = engine::Engine::CopyInto(*loaded.value(), *parent);
    return copy->GetComponent<T>();
  }

  // The toy's mode report.
  void Report(BLEConstants::Modes mode) {
    // Same two-byte form as the scripted answer to a mode request. The callback holds its own
    // copy, so it does not depend on this local.
    const std::vector<uint8_t> bytes{0x1A, static_cast<uint8_t>(mode)};
    Deliver([this, bytes] { ble.onData(ToyAddress, std::string(BLEConstants::SUBSCRIBE_CHARACTERISTIC), bytes); });
  }

  // The writes from index `from` on, keep-alives left out, timed from t0.
  std::vector<Sent> SentSince(std::size_t from, double t0) const {
    // `from` is the value of `ble.writes.size()` noted before the action, and `t0` the Now() of
    // that moment: a write at 12.5 with t0 12.0 gets 0.5. If nothing was written since, the result
    // is empty.
    std::vector<Sent> out;
    for (std::size_t i = from; i < ble.writes.size(); ++i) {
      const auto& w = ble.writes[i];
      if (w.bytes == ToyCommands::KeepAlive()) continue;
      out.push_back({Hex(w.bytes), w.time - t0});
    }
    return out;
  }
  // True between a stop write and the mode request that is answered for it.
  bool stopped_ = false;
  static std::string Hex(const std::vector<uint8_t>& bytes) { return HexText::Dump("Tx: ", bytes); }

  // Checks the traffic against the expected bytes, each sent within `frames` frames after its time.
  static void ExpectTraffic(const std::vector<Sent>& sent, const std::vector<Sent>& expected, double frames = 1) {
    // Guards the indexing of `expected` below. A mismatch ends this function but not the calling
    // test.
    ASSERT_EQ(sent.size(), expected.size()) << Describe(sent);
    for (std::size_t i = 0; i < sent.size(); ++i) {
      EXPECT_EQ(sent[i].bytes, expected[i].bytes) << "write " << i << "\n" << Describe(sent);
      EXPECT_GE(sent[i].at, expected[i].at - 1e-6) << "write " << i << "\n" << Describe(sent);
      // Frames count as 1/60 s: a write expected at 1.0 with one frame allowed may come from 1.0
      // to about 1.0167, with a microsecond of slack at both ends for rounding.
      EXPECT_LE(sent[i].at, expected[i].at + frames / 60 + 1e-6) << "write " << i << "\n" << Describe(sent);
    }
  }
  static std::string Describe(const std::vector<Sent>& sent) {
    std::string text;
    for (auto& s : sent) text += fmt::format("{:.3f} {}\n", s.at, s.bytes);
    return text;
  }

  std::string Localized(LocalizationKeys key) const { return LocalizationManager::instance()->GetLocalized(key); }
  // Reads the screen's own active flag, not that of its parents.
  bool Visible(SubMenus slot) const { return screens->GetSubMenu(slot)->node().activeSelf(); }
  double Now() const { return engine::Time::time(); }
  // The index is not checked, and the entry must not be null.
  PrankData& Premade(int i) const { return *PrankManager::instance().premadePranks()->pranks[i]; }
  PrankData& Custom(int i) const { return *PrankManager::instance().customPranks()->pranks[i]; }

  // Switches to the detail screen and selects the prank there, as every sender does.
  void Select(PrankData* prank) {
    // The screen is switched before the event goes out. The index sent is 0 whichever prank is
    // passed, so tests cannot tell pranks apart by it.
    screens->GotoSubMenu(SubMenus::PrankDetail);
    EventManager::instance().SendEvent(GameEventIDs::SelectPrank, SelectPrankArgs(prank, 0));
  }

  // Built on the base fixture's engine, which is constructed before this member and destroyed
  // after it.
  engine::TweenManager tweens_{engine_};
  // Non-owning pointers to components on scene nodes, null until SetUp fills them.
  UIManager* screens = nullptr;
  UIMode* modeScreen = nullptr;
  UIPrankInProgress* inProgress = nullptr;
  UIPrankDetail* detail = nullptr;
  UIDialogConfirm* confirm = nullptr;
  UIDialogPrankActivateTimer* timer = nullptr;
};
