#pragma once
#include "engine/core/Component.h"
#include "engine/core/Vector2.h"

namespace Korvane::Utils::UI {

// Sizes its node's rectangle to the height its text needs at the rectangle's width.
class UITextAutoSizer : public engine::Component {
  DODA_COMPONENT(UITextAutoSizer)
 public:
  // Sets the vertical size delta to the text's preferred height (the horizontal one is kept).
  void UpdateLayout();

  // The engine has no notice of a rectangle's size change: the size is compared every frame
  // (the first frame counts as a change).
  void LateUpdate() override;

 private:
  engine::Vector2 _lastSize{-1, -1};
};

}  // namespace Korvane::Utils::UI
