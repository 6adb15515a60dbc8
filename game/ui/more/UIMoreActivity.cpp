/*
 * Switches the screen between two states, the chooser and one item out, with _inFling telling
 * which. Start wires the clicks, and OnEnable puts every showing back to the chooser. ShowChooser
 * and ChooseFling each set the panel, the items, the two texts and the flag together, so the back
 * button can go by the flag alone.
 */
#include "game/ui/more/UIMoreActivity.h"

#include "engine/core/Debug.h"
#include "engine/core/Node.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "engine/tween/Tween.h"
#include "game/korvane/AnalyticsManager.h"
#include "game/ui/ScreenActions.h"
#include "game/ui/more/FlingItem.h"

namespace {

void SetShown(const engine::Ref<engine::Text>& text, bool shown) {
  if (text) text->node().SetActive(shown);
}

}  // namespace

void UIMoreActivity::Describe(engine::Fields& f) {
  UIBase::Describe(f);
  f("buttonBack", buttonBack)("panelSelections", panelSelections)("buttonFlings", buttonFlings)("flingItems", flingItems);
  f("textFlightInstruct", textFlightInstruct)("textHeader", textHeader);
}

void UIMoreActivity::Start() {
  const engine::Ref<UIMoreActivity> self(this);
  if (buttonBack) buttonBack->onClick.AddListener([self] {
    if (!self) return;
    if (self->_inFling) {
      self->ShowChooser();
    } else {
      ScreenActions::Goto(SubMenus::More);
    }
  });
  for (std::size_t i = 0; i < buttonFlings.size(); ++i) {
    if (!buttonFlings[i]) continue;
    // The index is captured by value, so button i stays tied to flingItems[i]; an empty button
    // slot is skipped without shifting those after it.
    buttonFlings[i]->onClick.AddListener([self, i] {
      if (self) self->ChooseFling(static_cast<int>(i));
    });
  }
}

void UIMoreActivity::OnEnable() {
  ShowChooser();
  AnalyticsManager::SendGorbexPress();
}

void UIMoreActivity::ShowChooser() {
  _inFling = false;
  if (panelSelections) engine::Tween::MoveX(*panelSelections, PANEL_SHOWN_X, PANEL_TIME);
  for (const engine::Ref<FlingItem>& item : flingItems) {
    if (item) item->node().SetActive(false);
  }
  SetShown(textFlightInstruct, false);
  SetShown(textHeader, true);
}

void UIMoreActivity::ChooseFling(int i) {
  // Checked before anything moves: with three items, index 3 is logged and the screen stays as it
  // was.
  if (i < 0 || i >= static_cast<int>(flingItems.size()) || !flingItems[static_cast<std::size_t>(i)]) {
    engine::Debug::LogError("UIMoreActivity: no fling item " + std::to_string(i));
    return;
  }
  if (panelSelections) engine::Tween::MoveX(*panelSelections, PANEL_AWAY_X, PANEL_TIME);
  // The tucked-away panel stays in reach: another choice swaps the item out.
  for (std::size_t k = 0; k < flingItems.size(); ++k) {
    // Item i is left out here, so choosing the item already out does not switch it off and on
    // again.
    if (flingItems[k] && static_cast<int>(k) != i) flingItems[k]->node().SetActive(false);
  }
  FlingItem& item = *flingItems[static_cast<std::size_t>(i)];
  item.node().SetActive(true);
  _inFling = true;
  ScreenActions::PlaySfx(item.audioClipSelect);
  SetShown(textFlightInstruct, true);
  SetShown(textHeader, false);
}
