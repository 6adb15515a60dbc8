#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/comms/BLEConstants.h"
#include "game/ui/IUIPrankInProgress.h"
#include "game/ui/UIBase.h"

namespace engine {
class Fields;
}
class GameEventArgs;

// The full-screen notice while the toy runs a mode or an armed prank (slot PrankInProgress).
// While visible it hides the status bar and, from 15 s on, asks the toy for its mode every
// second; the toy reporting Default, or the end button, ends the prank or mode and returns to
// the mode screen or the prank's detail screen.
class UIPrankInProgress : public UIBase, public IUIPrankInProgress {
  DODA_DESCRIBED_COMPONENT(UIPrankInProgress)

 public:
  // Seconds after showing before the mode requests begin (the first goes out a second later).
  static constexpr double CHECK_MODE_DELAY = 14.0;
  // Seconds between mode requests.
  static constexpr double CHECK_MODE_INTERVAL = 1.0;

  UIPrankInProgress() = default;
  // Leaves the event bus.
  ~UIPrankInProgress() override;

  engine::Ref<engine::Button> buttonCancelPrank;
  engine::Ref<engine::Text> textMessage;
  engine::Ref<engine::Text> textCancelButton;
  // The picture: the prank's, or party or night mode's own (set in the screen layout).
  engine::Ref<engine::Image> imageMode;
  const engine::Sprite* spritePrank = nullptr;
  const engine::Sprite* spritePartyMode = nullptr;
  const engine::Sprite* spriteNightMode = nullptr;

  void Describe(engine::Fields& f) override;
  // First frame: wires the end button and starts listening to the toy's mode reports.
  void Start() override;
  // Shown: the keep-alive pauses, the status bar hides, the mode polling starts.
  void OnEnable() override;
  // Keeps the status bar hidden while the screen is up (a screen sliding out, the pairing
  // screen after a reconnect, gives the bar back when it is hidden).
  void LateUpdate() override;
  // Hidden: the keep-alive may run again, the status bar comes back, the polling stops.
  void OnDisable() override;

  // Prepares the texts and the picture for the prank or mode that runs.
  void SetMode(BLEConstants::Modes mode) override;

  // The prank or mode on show; Default when nothing runs.
  BLEConstants::Modes mode() const { return _mode; }

 private:
  // Ends the prank or mode; setToDefault also tells the toy to return to its default mode.
  void OnCancel(bool setToDefault);
  void OnUpdateToyMode(const GameEventArgs* args);
  // Asks the toy for its mode every second, from 15 s after showing, while visible.
  engine::Task CheckMode();

  BLEConstants::Modes _mode = BLEConstants::Modes::Default;
  bool _inCancel = false;
  bool _listening = false;
};
