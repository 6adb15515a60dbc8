#pragma once

namespace engine {

// What a component tells layout groups and size fitters about the size its node wants.
// A negative value means "no opinion"; among the components of a node that have one, the
// highest layout priority wins, and within a priority the largest value.
class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual float minWidth() const { return -1; }
  virtual float preferredWidth() const { return -1; }
  virtual float flexibleWidth() const { return -1; }
  virtual float minHeight() const { return -1; }
  virtual float preferredHeight() const { return -1; }
  virtual float flexibleHeight() const { return -1; }
  virtual int layoutPriority() const { return 0; }
};

}  // namespace engine
