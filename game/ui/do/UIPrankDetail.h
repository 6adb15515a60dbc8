#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/serialization/EnumInfo.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ui/UIBase.h"

namespace engine {
class Fields;
}
class GameEventArgs;
class PrankData;
class SelectPrankArgs;

// The prank detail screen (slot PrankDetail). It shows the prank the last SelectPrank event
// carried: a premade prank's name, flipping preview pictures, trigger and say texts and
// description; a custom prank's editable trigger and say choices and its reset button; a
// recent prank's numbered header. The repeat choice and the on/off toggle apply to every kind;
// turning it on leads through the confirmation and the prank-timer dialog to the toy.
class UIPrankDetail : public UIBase {
  DODA_DESCRIBED_COMPONENT(UIPrankDetail)

 public:
  // Seconds between preview pictures.
  static constexpr double FLIP_TIME = 2.0;

  UIPrankDetail() = default;
  // Leaves the event bus.
  ~UIPrankDetail() override;

  engine::Ref<engine::Button> buttonBack;
  engine::Ref<engine::Text> textHeader;
  engine::Ref<engine::Dropdown> dropdownWhen;
  engine::Ref<engine::Text> textWhen;
  engine::Ref<engine::Dropdown> dropdownSay;
  engine::Ref<engine::Text> textSay;
  engine::Ref<engine::Dropdown> dropdownRepeat;
  // The test-on-head button; this screen gives it no action.
  engine::Ref<engine::Button> buttonTest;
  engine::Ref<engine::Button> buttonReset;
  engine::Ref<engine::Image> imagePreview;
  engine::Ref<engine::Toggle> toggleActive;
  // Preview pictures of every custom prank.
  std::vector<const engine::Sprite*> spritesCustomPrankPreviews;
  engine::Ref<engine::Text> textCopy;

  void Describe(engine::Fields& f) override;
  // Listens to SelectPrank and fills the three dropdowns with their localised options.
  void Init() override;
  // First frame: wires the buttons, the dropdowns and the toggle.
  void Start() override;

  // The prank on show; null when none.
  PrankData* prankData() const { return _prankData; }
  // The index of the preview picture on show.
  int previewIndex() const { return _previewIndex; }

  // Replaces the dropdown's options by the localised names of the enumeration's values, in
  // declared order ("ID_" + type name + "_" + value name).
  static void FillDropDown(engine::Dropdown& dropdown, const engine::EnumInfo& enumeration);

 private:
  void OnSelectPrank(const GameEventArgs* args);
  // Redraws the screen for the prank on show and disarms every prank (nothing is sent).
  void RefreshUI();
  // A premade prank's or a recent copy's say, trigger and copy texts, shown read-only.
  void ShowFixedTexts(const PrankData& prank);
  // Restarts the preview: picture 0, flipping when there are several.
  void OnShow();
  // The trigger text of a premade prank or a recent copy.
  std::string GetWhenText() const;
  // What the prank says: a premade prank's say text, or a custom one's say category.
  std::string GetSayText() const;
  // The toggle changed: on asks for confirmation, off disarms.
  void OnActivate(bool value);
  // Confirmed: the prank-timer dialog arms the prank.
  void OnStartPrank();
  void OnReset();
  // Shows the next preview picture every FLIP_TIME seconds.
  engine::Task FlipPreview();
  // Detaches every toggle listener and attaches OnActivate alone.
  void WireToggle();

  int _previewIndex = 0;
  PrankData* _prankData = nullptr;
  // The list entry of _prankData, so that a recent record pushed out of its list stays alive.
  std::shared_ptr<PrankData> _prankHold;
  bool _listening = false;
};
