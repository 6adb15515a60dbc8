#pragma once
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IInitializePotentialDragHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/WidgetEvent.h"
#include "engine/serialization/EnumTraits.h"

namespace engine {

// A bar whose handle covers `size` of its track at a position `value` (0..1); dragging the
// handle changes the value. A scroll view drives its scrollbars and follows them.
class Scrollbar : public Selectable,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IInitializePotentialDragHandler {
  DODA_COMPONENT(Scrollbar)
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  WidgetEvent<float> onValueChanged;
  Ref<Node> handleRect;
  Direction direction = Direction::LeftToRight;
  // 0: continuous; otherwise the number of positions the value snaps to.
  int numberOfSteps = 0;

  float value() const { return value_; }
  // Sets the position (clamped to 0..1, snapped to the steps), firing onValueChanged when it changes.
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  // The share of the track the handle covers, 0..1.
  float size() const { return size_; }
  void SetSize(float s);

  void Awake() override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void Describe(Fields& f) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override { eventData.useDragThreshold = false; }

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  bool CursorInTrack(const PointerEventData& eventData, float& along, float& trackMin, float& trackSize) const;

  float value_ = 0;
  float size_ = 0.2f;
  float grabOffset_ = 0;
};

}  // namespace engine

DODA_ENUM_NAMES(engine::Scrollbar::Direction, {engine::Scrollbar::Direction::LeftToRight, "LeftToRight"},
                {engine::Scrollbar::Direction::RightToLeft, "RightToLeft"},
                {engine::Scrollbar::Direction::BottomToTop, "BottomToTop"},
                {engine::Scrollbar::Direction::TopToBottom, "TopToBottom"});
