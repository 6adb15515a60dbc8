#pragma once
#include <string>

#include "engine/assets/Sprite.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/comms/HLSequences.h"
#include "game/ui/IUIMode.h"
#include "game/ui/UIBase.h"

namespace engine {
class Fields;
}

// The party and night mode screen (slot Mode): an On/Off toggle pair. On plays the next intro
// clip of the mode on the toy at once, switches to the prank-in-progress screen and five
// seconds later puts the toy into the mode; Off disarms everything and returns the toy to its
// default mode. The mode start runs on the screen manager so that it outlives this screen.
class UIMode : public UIBase, public IUIMode {
  DODA_DESCRIBED_COMPONENT(UIMode)

 public:
  using Mode = IUIMode::Mode;

  // Minutes sent with the party mode.
  static constexpr int partyModeDuration = 180;
  // Minutes sent with the night mode.
  static constexpr int nightModeDuration = 720;
  static constexpr HLSequences nightIntroStart = HLSequences::e_HLS_Night_Intro_01;
  static constexpr HLSequences nightIntroEnd = HLSequences::e_HLS_Night_Intro_20;
  static constexpr HLSequences partyIntroStart = HLSequences::e_HLS_Party_Intro_01;
  static constexpr HLSequences partyIntroEnd = HLSequences::e_HLS_Party_Intro_24;
  // Seconds between the intro clip and the mode start.
  static constexpr double MODE_START_DELAY = 5.0;
  // Seconds between leaving app mode and the mode start.
  static constexpr double LEAVE_APP_MODE_DELAY = 0.06;

  UIMode() = default;

  engine::Ref<engine::Text> textTitle;
  engine::Ref<engine::Text> textDesc;
  engine::Ref<engine::Text> textOn;
  engine::Ref<engine::Text> textOff;
  engine::Ref<engine::Button> buttonHome;
  engine::Ref<engine::Toggle> toggleOn;
  engine::Ref<engine::Toggle> toggleOff;
  engine::Ref<engine::Image> imageMode;
  const engine::Sprite* spriteNightMode = nullptr;
  const engine::Sprite* spritePartyMode = nullptr;
  // Colour of the label of the toggle that is on.
  engine::Color colorToggleOn{1, 0, 0, 1};

  void Describe(engine::Fields& f) override;
  // First frame: wires the home button and the two toggles.
  void Start() override;

  // Prepares the screen for a mode: cancels a pending mode or prank start, shows the mode's
  // texts and picture and shows Off selected. It sends nothing to the toy.
  void SetMode(Mode mode) override;

  // The mode on show.
  Mode mode() const { return _mode; }
  // The intro clips the next activations play.
  HLSequences currentNight() const { return _currentNight; }
  HLSequences currentParty() const { return _currentParty; }

 private:
  // The On toggle turned on: intro clip, the delayed mode start, the in-progress screen.
  void ActivateMode();
  void OnToggleOn(bool value);
  void OnToggleOff(bool value);
  // Colours a toggle's label by the toggle's state.
  void ColorLabel(const engine::Ref<engine::Toggle>& toggle, const engine::Ref<engine::Text>& label) const;
  // The mode start, run on the screen manager: waits, leaves app mode, starts the mode.
  static engine::Task StartModeIn(double time, Mode mode);

  HLSequences _currentNight = nightIntroStart;
  HLSequences _currentParty = partyIntroStart;
  Mode _mode = Mode::Party;
};

// The mode's name ("Party", "Night").
std::string ToString(IUIMode::Mode value);
