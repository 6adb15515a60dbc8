#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Node.h"
#include "engine/platform/HeadlessLocationService.h"
#include "engine/platform/HeadlessPermissions.h"
#include "engine/tween/TweenManager.h"
#include "game/AppComposition.h"
#include "game/ui/IUIDialogMessage.h"
#include "game/ui/UIActivity.h"
#include "game/ui/UIManager.h"
#include "game/ui/ble/UIBLESettings.h"
#include "tests/game/comms/BLEManagerFixture.h"

// A message dialog that records what it shows and keeps its callback for the test to press.
class RecordingMessageDialog : public UIBase, public IUIDialogMessage {
  DODA_COMPONENT(RecordingMessageDialog)

 public:
  using UIBase::Show;
  void Show(const std::string& message, const std::string& buttonText, std::function<void()> onCallback) override {
    UIBase::Show();
    shown.push_back(message + "|" + buttonText);
    callback = std::move(onCallback);
  }
  // The dialog's button: runs the callback and closes.
  void Press() {
    auto cb = callback;
    Hide();
    if (cb) cb();
  }
  std::vector<std::string> shown;
  std::function<void()> callback;
};

// The app's pairing prefab in the BLESettings slot of a screen manager (Home a plain screen, a
// recording message dialog), on the scripted radio, with the headless permission and location
// twins (the location permission granted, the service on) and an Android 12 phone. The first
// frame has run (the plugin's initialise is pending); ShowPairing() switches to the screen and
// runs its first frame.
class PairingFixture : public BLEManagerFixture {
 protected:
  static constexpr const char* FineLocation = "android.permission.ACCESS_FINE_LOCATION";

  PairingFixture() : tweens_(engine_) {}

  void SetUp() override {
    BLEManagerFixture::SetUp();
    AppComposition::RegisterTypes();
    const char* source = std::getenv("DODA_SOURCE_DIR");
    engine::Resources::SetRoot(std::string(source ? source : ".") + "/assets");
    engine::SystemInfo::Override(engine::DeviceInfoField::OperatingSystem, "Android OS 12 / API-31");
    permissions.Set(FineLocation, engine::HeadlessPermissions::Answer::Granted);
    engine::Devices::SetPermissions(&permissions);
    engine::Devices::SetLocation(&location);
    for (GameEventIDs id : {GameEventIDs::BTLEConnected, GameEventIDs::ShowAuthWait, GameEventIDs::FTUEOver}) {
      EventManager::instance().AddListener(
          id, GameEventCallback(this, "pairing " + ToString(id), [this, id](const GameEventArgs*) {
            sent.push_back(ToString(id));
          }));
    }

    engine::Node* canvas = engine_.CreateNode("Canvas");
    canvas->rect().StretchToParent();
    ui = engine_.CreateNode("UIManager")->AddComponent<UIManager>();
    engine::Node* home = canvas->CreateChild("Home");
    home->rect().StretchToParent();
    ui->subMenus[SubMenus::Home] = home->AddComponent<UIActivity>();
    engine::Node* dialogNode = canvas->CreateChild("DialogMessage");
    dialogNode->SetActive(false);
    dialog = dialogNode->AddComponent<RecordingMessageDialog>();
    ui->subMenus[SubMenus::DialogMessage] = dialog;
    engine::Node* pairingNode = engine::Resources::Instantiate("Screens/BLESettings", canvas);
    ASSERT_NE(pairingNode, nullptr);
    pairingNode->SetActive(false);
    pairing = pairingNode->GetComponent<UIBLESettings>();
    ASSERT_NE(pairing, nullptr);
    ui->subMenus[SubMenus::BLESettings] = pairing;
    // The toy answers what a toy answers at once: the checks (refused unless it accepts this
    // phone), its mode, battery and alarm; a toy that answers nothing is lost.
    ble.answer = [this](std::span<const uint8_t> data) -> std::vector<uint8_t> {
      if (data.empty()) return {};
      switch (data[0]) {
        case 0x04: return data.size() > 1 && data[1] == 0 ? std::vector<uint8_t>{0x04, toyAccepts ? uint8_t{1} : uint8_t{0}} : std::vector<uint8_t>{};
        case 0x1A: return {0x1A, 0x00};
        case 0x22: return {0x22, 0xC8};
        case 0x85: return {0x85, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        default: return {};
      }
    };
    engine_.RunFrame();  // the link starts the plugin, the screen manager shows Home
  }

  // Whether the toy's answer to a check accepts this phone.
  bool toyAccepts = false;

  // The plugin's initialise succeeds (the radio is on).
  void RadioOn() {
    Deliver([this] { ble.initSuccess(); });
  }

  void TearDown() override {
    engine::Devices::SetPermissions(nullptr);
    engine::Devices::SetLocation(nullptr);
    BLEManagerFixture::TearDown();
  }

  // Shows the pairing screen and runs its first frame.
  void ShowPairing() {
    ui->GotoSubMenu(SubMenus::BLESettings);
    engine_.RunFrame();
  }

  // The toy found by the scan, its characteristics, and the subscription half a second later.
  void FindAndConnect() {
    Deliver([this] { ble.onDevice(ToyAddress, std::string(BLEConstants::DEVICE_NAME)); });
    Deliver([this] {
      ble.onCharacteristic(ToyAddress, std::string(BLEConstants::SERVICE_UUID),
                           std::string(BLEConstants::WRITE_CHARACTERISTIC));
      ble.onCharacteristic(ToyAddress, std::string(BLEConstants::SERVICE_UUID),
                           std::string(BLEConstants::SUBSCRIBE_CHARACTERISTIC));
    });
    RunUntilConnected();
  }

  // A notification from the toy.
  void Notify(std::vector<uint8_t> bytes) {
    Deliver([this, bytes] { ble.onData(ToyAddress, std::string(BLEConstants::SUBSCRIBE_CHARACTERISTIC), bytes); });
  }

  UIBLESettings::PairingState State() const { return pairing->pairingState(); }
  std::string TextState() const { return pairing->textState->text(); }
  static bool Visible(const engine::Component* c) { return c && c->node().activeInHierarchy(); }
  static bool Visible(const engine::Node* n) { return n && n->activeInHierarchy(); }

  // The authentication packets of this phone's id (0123abcd4567).
  static std::vector<uint8_t> Check() { return {0x04, 0x00, 0x01, 0x23, 0xAB, 0xCD, 0x45, 0x67}; }
  static std::vector<uint8_t> Request() { return {0x04, 0x01, 0x01, 0x23, 0xAB, 0xCD, 0x45, 0x67}; }

  engine::TweenManager tweens_;
  engine::HeadlessPermissions permissions;
  engine::HeadlessLocationService location;
  UIManager* ui = nullptr;
  UIBLESettings* pairing = nullptr;
  RecordingMessageDialog* dialog = nullptr;
  std::vector<std::string> sent;
};
