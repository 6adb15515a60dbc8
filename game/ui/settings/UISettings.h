#pragma once
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ui/UIBase.h"

namespace engine {
class Fields;
}

// The settings screen (slot Settings): effect and music volume sliders, the mute On/Off toggle
// pair, the privacy and licence buttons (their pages are opened by the UIPrivacyPolicy and
// UIEULA components on the same buttons) and the language dropdown: every shipped language by
// its own name, the one in use selected; choosing one switches the texts at once and is kept.
class UISettings : public UIBase {
  DODA_COMPONENT(UISettings)

 public:
  UISettings() = default;
  UISettings(const UISettings&) = default;

  engine::Ref<engine::Button> buttonHome;
  engine::Ref<engine::Button> buttonPrivacy;
  engine::Ref<engine::Button> buttonUserAgreement;
  engine::Ref<engine::Dropdown> dropdownLang;
  engine::Ref<engine::Toggle> toggleMutoOn;
  engine::Ref<engine::Text> textOn;
  engine::Ref<engine::Toggle> toggleMutoOff;
  engine::Ref<engine::Text> textOff;
  engine::Ref<engine::Slider> sliderSFX;
  engine::Ref<engine::Slider> sliderMusic;
  // Label colour of the mute toggle that is on.
  engine::Color colorToggleOn{1, 0, 0, 1};

  void Describe(engine::Fields& f) override;
  // First frame: shows the stored settings, then wires the widgets.
  void Start() override;
  void Show() override { UIBase::Show(); }

 private:
  // Fills the language dropdown and wires it to the user's choice.
  void FillLanguages();
  // Colours both mute labels by their toggles and stores whether mute is on.
  void UpdateMuteDisplay();
};
