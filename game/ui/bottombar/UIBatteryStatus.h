#pragma once

#include "engine/ui/Text.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/TaskHandle.h"
#include "engine/ui/Image.h"
#include "game/ui/bottombar/UIStatusButton.h"

class GameEventArgs;

// The status bar's battery: asks the toy for its level every batteryRefreshTime seconds and
// shows each report as a filled bar, green above a quarter and red at or below it, with a
// low-battery word while red. Shown on connection, hidden on disconnection.
class UIBatteryStatus : public UIStatusButton {
  DODA_COMPONENT(UIBatteryStatus)

 public:
  // Seconds between two battery requests.
  float batteryRefreshTime = 60;
  // The level bar (a filled image).
  engine::Ref<engine::Image> imageBar;
  // Bar pictures of a low and a good level.
  const engine::Sprite* spriteRed = nullptr;
  const engine::Sprite* spriteGreen = nullptr;
  // Shown beside the bar while the level is low (the red bar).
  engine::Ref<engine::Text> textLowBattery;

  void Describe(engine::Fields& f) override;

 protected:
  void Init() override;
  // Hiding the bar ends the poll with the node's tasks; showing it again resumes the poll.
  void OnEnable() override;

 private:
  // A battery report of the toy.
  void OnUpdateBatteryLevel(const GameEventArgs* args);
  // The poll: a request at once (or after one period when resumed), then one every
  // batteryRefreshTime seconds.
  engine::Task PollBattery(bool requestAtOnce);

  bool _initialised = false;
  engine::TaskHandle _poll;
};
