#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/AppComposition.h"
#include "game/data/prank/PrankManager.h"
#include "game/ui/UIActivity.h"
#include "game/ui/UIManager.h"
#include "game/ui/bottombar/UIAlarmStatus.h"
#include "game/ui/bottombar/UIBatteryStatus.h"
#include "game/ui/bottombar/UIBottomBar.h"
#include "game/ui/bottombar/UIHeadStatus.h"
#include "game/ui/bottombar/UIModeStatus.h"
#include "game/ui/bottombar/UIPrankStatus.h"
#include "game/ui/settings/SettingsManager.h"
#include "tests/game/comms/BLEManagerFixture.h"
#include "tests/game/ui/bottombar/RecordedEffects.h"

// The app's status bar prefab on a canvas, with the scripted radio (not yet connected), a
// screen manager whose slots Home, Alarm, BLESettings and PrankDetail hold plain screens, the
// prank lists of the assets, and a sound manager whose effect channel is recorded. The bar is
// visible and its buttons have had their first frame. The AlarmOff and SelectPrank events sent
// meanwhile are recorded in `sent`.
class BottomBarFixture : public BLEManagerFixture {
 protected:
  void SetUp() override {
    BLEManagerFixture::SetUp();
    PrankManager::ResetInstanceForTests();
    SettingsManager::ResetInstanceForTests();
    AppComposition::RegisterTypes();
    const char* source = std::getenv("DODA_SOURCE_DIR");
    engine::Resources::SetRoot(std::string(source ? source : ".") + "/assets");
    effects = std::make_unique<RecordedEffects>(engine_, std::vector<SoundEffects>{SoundEffects::MenuTap});

    for (GameEventIDs id : {GameEventIDs::AlarmOff, GameEventIDs::SelectPrank}) {
      EventManager::instance().AddListener(id, GameEventCallback(this, "bar " + ToString(id), [this, id](const GameEventArgs* a) {
        std::string line = ToString(id);
        if (auto* select = dynamic_cast<const SelectPrankArgs*>(a)) {
          line += " " + (select->prank ? select->prank->prankName : std::string("none")) + " " +
                  std::to_string(select->prankIndex);
        }
        sent.push_back(line);
      }));
    }

    PrankManager::instance().LoadPrankData();
    engine::Node* canvas = engine_.CreateNode("Canvas");
    canvas->rect().StretchToParent();
    ui = engine_.CreateNode("UIManager")->AddComponent<UIManager>();
    for (SubMenus slot : {SubMenus::Home, SubMenus::Alarm, SubMenus::BLESettings, SubMenus::PrankDetail}) {
      engine::Node* node = canvas->CreateChild(ToString(slot));
      node->rect().StretchToParent();
      ui->subMenus[slot] = node->AddComponent<UIActivity>();
    }
    barNode = engine::Resources::Instantiate("Screens/BottomBar", canvas);
    ASSERT_NE(barNode, nullptr);
    bar = barNode->GetComponent<UIBottomBar>();
    ui->uIBottomBar = bar;
    head = barNode->GetComponentInChildren<UIHeadStatus>();
    battery = barNode->GetComponentInChildren<UIBatteryStatus>();
    alarm = barNode->GetComponentInChildren<UIAlarmStatus>();
    prank = barNode->GetComponentInChildren<UIPrankStatus>(true);
    mode = barNode->GetComponentInChildren<UIModeStatus>(true);
    ASSERT_TRUE(bar && head && battery && alarm && prank && mode);
    BringUp();  // first frame: the screen manager sets up the bar, the buttons their first frame
    engine_.RunFrame();
    Effects();
  }

  void TearDown() override {
    effects.reset();
    PrankManager::ResetInstanceForTests();
    SettingsManager::ResetInstanceForTests();
    BLEManagerFixture::TearDown();
  }

  // The effects played since the last call, by clip name.
  std::vector<std::string> Effects() { return effects->Played(); }

  // Sends a game event and runs a frame.
  void Send(GameEventIDs id, const GameEventArgs* args = nullptr) {
    EventManager::instance().SendEvent(id, args);
    engine_.RunFrame();
  }
  void Tap(engine::Component& status) {
    status.node().GetComponent<engine::Button>()->Press();
    engine_.RunFrame();
  }
  // The sprite name of a button's icon.
  static std::string Icon(engine::Component& status) {
    const engine::Sprite* sprite = status.node().GetComponent<engine::Image>()->sprite();
    return sprite ? sprite->name : "(none)";
  }
  static bool Visible(engine::Component& c) { return c.node().activeInHierarchy(); }
  // How many lines of the console equal `line`.
  int Count(std::string_view line) const {
    return static_cast<int>(std::count(console.begin(), console.end(), std::string(line)));
  }

  std::vector<std::string> sent;
  UIManager* ui = nullptr;
  engine::Node* barNode = nullptr;
  UIBottomBar* bar = nullptr;
  UIHeadStatus* head = nullptr;
  UIBatteryStatus* battery = nullptr;
  UIAlarmStatus* alarm = nullptr;
  UIPrankStatus* prank = nullptr;
  UIModeStatus* mode = nullptr;
  std::unique_ptr<RecordedEffects> effects;
};
