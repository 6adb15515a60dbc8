#pragma once

namespace engine {

// A component that sets sizes and positions: of its children (layout groups) or of its own
// node (size fitters, which run before the groups of the same node). The horizontal pass runs
// over a whole layout tree before the vertical one, since heights (wrapped text) depend on widths.
class ILayoutController {
 public:
  virtual ~ILayoutController() = default;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;
  // True for controllers of their own node's size.
  virtual bool controlsOwnSize() const { return false; }
};

}  // namespace engine
