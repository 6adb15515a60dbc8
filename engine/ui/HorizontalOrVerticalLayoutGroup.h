#pragma once
#include "engine/core/Component.h"
#include "engine/ui/ILayoutController.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutRootState.h"
#include "engine/ui/RectOffset.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

class Node;

// Lays out the active children of its node in a column (vertical) or a row (horizontal), in
// child order, `spacing` apart inside `padding`. Along the other axis each child fills the
// inner width (or height) or keeps its own size aligned by `childAlignment`.
//
// With `childControlWidth` / `childControlHeight` the group sets the children's sizes from what
// they ask for (LayoutElement, text, image): between their minimum and preferred sizes as room
// allows, plus a share of the surplus for flexible children; without it a child keeps its own
// size. `childForceExpand...` makes every child flexible. Children whose LayoutElement says
// `ignoreLayout` are left alone. The group itself asks for the sum of its children's sizes
// plus spacing and padding. The layout runs in LateUpdate when something in its tree changed
// (and at once through LayoutRebuilder).
class HorizontalOrVerticalLayoutGroup : public Component, public ILayoutElement, public ILayoutController {
 public:
  RectOffset padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool childControlWidth = true;
  bool childControlHeight = true;
  bool childForceExpandWidth = true;
  bool childForceExpandHeight = true;
  // Lays the children out from the last to the first.
  bool reverseArrangement = false;

  float minWidth() const override { return CalcAlongAxis(0).min; }
  float preferredWidth() const override { return CalcAlongAxis(0).preferred; }
  float flexibleWidth() const override { return CalcAlongAxis(0).flexible; }
  float minHeight() const override { return CalcAlongAxis(1).min; }
  float preferredHeight() const override { return CalcAlongAxis(1).preferred; }
  float flexibleHeight() const override { return CalcAlongAxis(1).flexible; }

  void SetLayoutHorizontal() override { SetChildrenAlongAxis(0); }
  void SetLayoutVertical() override { SetChildrenAlongAxis(1); }
  // Lays out the children now (and every layout controller below them).
  void SetLayoutNow();
  // What changed below while the group was hidden was not marked: shown, it lays out again.
  void OnEnable() override { layoutState_.laidOut = false; }
  void LateUpdate() override;
  void Describe(Fields& f) override;

 protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

 private:
  struct Settings {
    RectOffset padding;
    float spacing;
    TextAnchor childAlignment;
    bool childControlWidth, childControlHeight, childForceExpandWidth, childForceExpandHeight, reverseArrangement;
    bool operator==(const Settings&) const = default;
  };
  Settings CurrentSettings() const;
  struct Totals {
    float min = 0, preferred = 0, flexible = 0;
  };
  Totals CalcAlongAxis(int axis) const;
  void SetChildrenAlongAxis(int axis);
  void ChildSizes(const Node& child, int axis, float& min, float& preferred, float& flexible) const;
  float StartOffset(int axis, float requiredSpaceWithoutPadding, float available) const;
  float AlignmentOnAxis(int axis) const;
  template <class F>
  void ForEachChild(F&& f) const;

  bool vertical_;
  Settings laidOutSettings_{};
  LayoutRootState layoutState_;
};

}  // namespace engine
