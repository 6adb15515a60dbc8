#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Fields;
class Text;
}  // namespace engine

namespace Korvane::Core::AgeVerification {

// One entry of a value wheel: its text and its row (negative or past the end for the copies a
// looping wheel shows around its ends).
class UIWheelEntryMarker : public engine::Component {
  DODA_COMPONENT(UIWheelEntryMarker)
 public:
  // The rich text label (optional).
  engine::Ref<engine::Text> textTM;
  // The plain text label (optional).
  engine::Ref<engine::Text> textEntry;

  // Shows `entry` on whichever labels are present, and names the node after `index`.
  virtual void Init(const std::string& entry, int index);
  // The row this entry was made for.
  int index() const { return _index; }

  void Describe(engine::Fields& f) override;

 private:
  int _index = 0;
};

}  // namespace Korvane::Core::AgeVerification
