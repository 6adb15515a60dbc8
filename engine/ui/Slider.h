#pragma once
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IInitializePotentialDragHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/WidgetEvent.h"
#include "engine/serialization/EnumTraits.h"

namespace engine {

// A value between `minValue` and `maxValue` picked by pressing or dragging along the widget.
// The fill rectangle's anchors follow the value from the start side, the handle's anchors sit
// at it. Setting the value in code fires onValueChanged exactly when it changes.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  DODA_COMPONENT(Slider)
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  WidgetEvent<float> onValueChanged;
  Ref<Node> fillRect;
  Ref<Node> handleRect;
  Direction direction = Direction::LeftToRight;

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  // Changing the range or rounding clamps the value again (firing when that changes it).
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool on);

  float value() const { return value_; }
  // Sets the value (clamped, rounded when whole numbers), firing onValueChanged when it changes.
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  // The value as a share of the range, 0..1.
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void Awake() override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void Describe(Fields& f) override;
  // A slider follows the pointer from the first move.
  void OnInitializePotentialDrag(PointerEventData& eventData) override { eventData.useDragThreshold = false; }

 private:
  void Set(float v, bool notify);
  float Clamp(float v) const;
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& eventData);

  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
};

}  // namespace engine

DODA_ENUM_NAMES(engine::Slider::Direction, {engine::Slider::Direction::LeftToRight, "LeftToRight"},
                {engine::Slider::Direction::RightToLeft, "RightToLeft"},
                {engine::Slider::Direction::BottomToTop, "BottomToTop"},
                {engine::Slider::Direction::TopToBottom, "TopToBottom"});
