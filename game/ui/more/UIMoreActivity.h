#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/UIBase.h"

namespace engine {
class Fields;
class Node;
}  // namespace engine
class FlingItem;

// The fling game: the user picks an item on the chooser panel and flicks it up the screen at
// the toy's head. Back returns to the chooser while an item is out, else to More.
class UIMoreActivity : public UIBase {
  DODA_DESCRIBED_COMPONENT(UIMoreActivity)

 public:
  // Local x of the chooser panel when it is on show and when it is tucked away.
  static constexpr float PANEL_SHOWN_X = 0.0f;
  static constexpr float PANEL_AWAY_X = -400.0f;
  static constexpr float PANEL_TIME = 0.25f;

  UIMoreActivity() = default;

  engine::Ref<engine::Button> buttonBack;
  engine::Ref<engine::Node> panelSelections;
  // One button per item, in the order of flingItems.
  std::vector<engine::Ref<engine::Button>> buttonFlings;
  std::vector<engine::Ref<FlingItem>> flingItems;
  engine::Ref<engine::Text> textFlightInstruct;
  engine::Ref<engine::Text> textHeader;

  void Describe(engine::Fields& f) override;
  // First frame: the back button and the item buttons.
  void Start() override;
  // Every showing: the chooser.
  void OnEnable() override;

  // Back to the chooser: the panel slides in, every item hidden.
  void ShowChooser();
  // Puts item i out: the panel slides away and the item arrives.
  void ChooseFling(int i);

  // True while an item is out.
  bool inFling() const { return _inFling; }

 private:
  bool _inFling = false;
};
