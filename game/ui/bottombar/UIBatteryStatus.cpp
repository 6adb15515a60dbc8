#include "game/ui/bottombar/UIBatteryStatus.h"

#include "game/localization/LocalizationManager.h"

#include "engine/core/Awaitables.h"
#include "engine/core/Debug.h"
#include "engine/core/Node.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "game/comms/BLEManager.h"
#include "game/utils/EventManager.h"

void UIBatteryStatus::Describe(engine::Fields& f) {
  UIStatusButton::Describe(f);
  f("batteryRefreshTime", batteryRefreshTime)("imageBar", imageBar)("spriteRed", spriteRed)("spriteGreen",
                                                                                             spriteGreen);
  f("textLowBattery", textLowBattery);
}

void UIBatteryStatus::Init() {
  EventManager& events = EventManager::instance();
  events.AddListener(GameEventIDs::BTLEConnected,
                     GameEventCallback(this, "show", [this](const GameEventArgs*) { SetVisible(true); }));
  // A lost toy's last level is not shown again on the next connection: the bar waits for a report.
  events.AddListener(GameEventIDs::BTLEDissconnect, GameEventCallback(this, "hide", [this](const GameEventArgs*) {
                       if (imageBar) imageBar->node().SetActive(false);
                       if (textLowBattery) textLowBattery->node().SetActive(false);
                       SetVisible(false);
                     }));
  events.AddListener(GameEventIDs::UpdateBatteryLevel,
                     GameEventCallback(this, &UIBatteryStatus::OnUpdateBatteryLevel));
  if (imageBar) imageBar->node().SetActive(false);
  if (textLowBattery) textLowBattery->node().SetActive(false);
  _initialised = true;
  _poll = StartTask(PollBattery(true));
}

void UIBatteryStatus::OnEnable() {
  UIStatusButton::OnEnable();
  // The bar is hidden while the pairing screen shows; without this the poll would end there
  // for good and the level would never be refreshed again.
  if (_initialised && !IsTaskRunning(_poll)) _poll = StartTask(PollBattery(false));
}

void UIBatteryStatus::OnUpdateBatteryLevel(const GameEventArgs* args) {
  auto* report = dynamic_cast<const UpdateBatteryLevelArgs*>(args);
  if (!report) return;
  SetVisible(true);
  if (!imageBar) return;
  imageBar->node().SetActive(true);
  // The level byte is shown as a share of 256, so that a full 255 still reads as not quite full.
  const float fill = static_cast<float>(report->level) / 256.0f;
  imageBar->SetFillAmount(fill);
  imageBar->SetSprite(fill > 0.25f ? spriteGreen : spriteRed);
  if (textLowBattery) {
    const bool low = fill <= 0.25f;
    if (low && LocalizationManager::instance()) {
      textLowBattery->SetText(LocalizationManager::instance()->GetLocalized(LocalizationKeys::ID_LowBattery));
    }
    if (low != textLowBattery->node().activeSelf()) {
      engine::Debug::Log(low ? "Battery: low" : "Battery: no longer low");
      textLowBattery->node().SetActive(low);
    }
  }
}

engine::Task UIBatteryStatus::PollBattery(bool requestAtOnce) {
  if (!requestAtOnce) {
    co_await engine::Seconds(batteryRefreshTime);
    engine::Debug::Log("Check battery");
  }
  while (true) {
    if (BLEManager::HasInstance()) BLEManager::instance()->RequestBatteryLevel();
    co_await engine::Seconds(batteryRefreshTime);
    engine::Debug::Log("Check battery");
  }
}
