#pragma once
#include "engine/core/Component.h"
#include "engine/ui/ILayoutElement.h"

namespace engine {

// Sizes a node asks layout groups for, overriding what its image or text would ask (a value
// below 0 leaves that one to the other components). `ignoreLayout` takes the node out of its
// parent's layout group altogether.
class LayoutElement : public Component, public ILayoutElement {
  DODA_COMPONENT(LayoutElement)
 public:
  // True: the node is out of its parent's layout group.
  bool ignoreLayout() const { return ignoreLayout_; }
  void SetIgnoreLayout(bool v) { Set(ignoreLayout_, v); }

  float minWidth() const override { return minWidth_; }
  float minHeight() const override { return minHeight_; }
  float preferredWidth() const override { return preferredWidth_; }
  float preferredHeight() const override { return preferredHeight_; }
  float flexibleWidth() const override { return flexibleWidth_; }
  float flexibleHeight() const override { return flexibleHeight_; }
  int layoutPriority() const override { return layoutPriority_; }
  // Setters of the sizes asked for; -1 asks nothing.
  void SetMinWidth(float v) { Set(minWidth_, v); }
  void SetMinHeight(float v) { Set(minHeight_, v); }
  void SetPreferredWidth(float v) { Set(preferredWidth_, v); }
  void SetPreferredHeight(float v) { Set(preferredHeight_, v); }
  void SetFlexibleWidth(float v) { Set(flexibleWidth_, v); }
  void SetFlexibleHeight(float v) { Set(flexibleHeight_, v); }
  void SetLayoutPriority(int v) { Set(layoutPriority_, v); }
  void Describe(Fields& f) override;

 private:
  // A changed size asks the layout above for a new pass.
  template <class T>
  void Set(T& field, T value) {
    if (field == value) return;
    field = value;
    MarkNodeChanged();
  }

  bool ignoreLayout_ = false;
  float minWidth_ = -1;
  float minHeight_ = -1;
  float preferredWidth_ = -1;
  float preferredHeight_ = -1;
  float flexibleWidth_ = -1;
  float flexibleHeight_ = -1;
  int layoutPriority_ = 1;
};

}  // namespace engine
