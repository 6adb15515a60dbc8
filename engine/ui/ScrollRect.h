#pragma once
#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IInitializePotentialDragHandler.h"
#include "engine/ui/IScrollHandler.h"
#include "engine/ui/WidgetEvent.h"
#include "engine/serialization/EnumTraits.h"

namespace engine {

class Scrollbar;

// A scroll view: dragging moves `content` (by its anchored position) inside `viewport` (the
// node itself when unset). On release the content keeps the drag's velocity and slows down by
// `decelerationRate` per second (inertia); clamped movement keeps it inside the viewport,
// elastic movement lets it overshoot and springs back, unrestricted movement has no bounds.
// A press stops the movement. The mouse wheel moves the content by one row per notch (the
// height of the content's first shown child and the layout's spacing; a fifth of the view
// when it has none), kept inside the viewport unless the movement is unrestricted; a scroll
// view whose node carries another scroll handler (a value wheel) leaves the wheel to it.
//
// Each LateUpdate (on unscaled time, so that scrolling goes on while the game is paused) the
// inertia or spring moves the content, and when the content moved — by a drag, by inertia, by
// code setting a position, or by anyone moving the content node — onValueChanged fires once
// with the normalized position; a move made by a listener while it is told is not reported
// again. A position set with SetNormalizedPositionWithoutNotify does not fire. The content's
// parent is expected to be the viewport (or to share its scale).
class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  DODA_COMPONENT(ScrollRect)
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  Ref<Node> content;
  Ref<Node> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  // Seconds the elastic spring takes to pull the content back (roughly).
  float elasticity = 0.1f;
  bool inertia = true;
  // The share of the velocity kept after one second of coasting.
  float decelerationRate = 0.135f;
  Ref<Scrollbar> horizontalScrollbar;
  Ref<Scrollbar> verticalScrollbar;
  WidgetEvent<Vector2> onValueChanged;
  // Pixels per second the content is moving (set it to stop or fling the content).
  Vector2 velocity{};

  // Where the view is: 0 at the left / bottom of the content, 1 at the right / top.
  Vector2 normalizedPosition() const;
  float horizontalNormalizedPosition() const;
  float verticalNormalizedPosition() const;
  // Moves the content to show that position (stopping the movement on that axis).
  void SetNormalizedPosition(Vector2 position);
  void SetHorizontalNormalizedPosition(float value) { SetNormalizedPositionOnAxis(value, 0); }
  void SetVerticalNormalizedPosition(float value) { SetNormalizedPositionOnAxis(value, 1); }
  // The same without firing onValueChanged for this move.
  void SetNormalizedPositionWithoutNotify(Vector2 position);
  // Stops inertia and springing.
  void StopMovement() { velocity = {}; }
  bool isDragging() const { return dragging_; }
  // The viewport's node (the scroll view's own when no viewport is set).
  Node& viewRect() const;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnScroll(PointerEventData& eventData) override;
  // The distance one wheel notch moves the content along an axis (0: x, 1: y).
  float RowStep(int axis) const;
  void Describe(Fields& f) override;

 private:
  struct Bounds {
    Vector2 min{}, max{};
    Vector2 size() const { return max - min; }
    bool operator==(const Bounds&) const = default;
  };

  void ComputeBounds(Bounds& view, Bounds& contentBounds) const;
  void UpdateBounds() { ComputeBounds(viewBounds_, contentBounds_); }
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 position);
  void SetNormalizedPositionOnAxis(float value, int axis);
  void UpdateScrollbars(Vector2 offset);
  void UpdatePrevData();
  void EnsureLayoutHasRebuilt();

  Bounds viewBounds_, contentBounds_;
  Bounds prevViewBounds_, prevContentBounds_;
  Vector2 prevPosition_{};
  Vector2 pointerStartLocalCursor_{};
  Vector2 contentStartPosition_{};
  bool dragging_ = false;
  bool updatingScrollbars_ = false;
  int horizontalListener_ = 0;
  int verticalListener_ = 0;
  Ref<Scrollbar> listenedHorizontal_;
  Ref<Scrollbar> listenedVertical_;
};

}  // namespace engine

DODA_ENUM_NAMES(engine::ScrollRect::MovementType, {engine::ScrollRect::MovementType::Unrestricted, "Unrestricted"},
                {engine::ScrollRect::MovementType::Elastic, "Elastic"},
                {engine::ScrollRect::MovementType::Clamped, "Clamped"});
