/*
 * Moves a content node under a viewport by drag, wheel, scrollbar or code, and reports the result
 * once per frame. Input handlers and setters write the content's anchored position straight away;
 * LateUpdate then applies spring and inertia, compares position and bounds with the previous
 * snapshot, and updates the scrollbars and listeners when they differ. Limits are worked out in
 * the viewport's local space from cached bounds, so UpdateBounds has to run before
 * CalculateOffset. The snapshot doubles as the base for measuring drag velocity, so it is renewed
 * only after that has been read.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Matrix4x4.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/serialization/Fields.h"

namespace engine {

namespace {

// Axis 0 is x, anything else is y. This overload returns a reference so that loops over the axes
// can assign through it.
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// How far an elastic drag moves for a pull of `overStretching` beyond the edge.
float RubberDelta(float overStretching, float viewSize) {
  // The result keeps the sign of the pull and approaches `viewSize` without reaching it. With a
  // view of 200, a pull of 100 gives (1 - 1 / 1.275) * 200, about 43 pixels.
  return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize *
         (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards `target` (the game engine's SmoothDamp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float originalTo = target;
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  float output = target + (change + temp) * e;
  // True when the step reached or passed the target from either side, or started on it. The value
  // then lands exactly on the target with zero velocity, so the spring does not swing through.
  if ((originalTo - current > 0) == (output > originalTo)) {
    output = originalTo;
    velocity = deltaTime > 0 ? (output - originalTo) / deltaTime : 0;
  }
  return output;
}

}  // namespace

Node& ScrollRect::viewRect() const { return viewport ? *viewport.get() : node(); }

// Both boxes are in the viewport's local space. Without content the content box is all zero. The
// cached members are untouched unless passed in, which lets the const getters measure afresh.
void ScrollRect::ComputeBounds(Bounds& view, Bounds& cb) const {
  Node& v = viewRect();
  Rect vr = RectTransform::GetRect(v);
  view = {vr.min(), vr.max()};
  Node* c = content.get();
  if (!c) {
    cb = {};
    return;
  }
  Matrix4x4 toView;
  RectTransform::LocalToWorld(v).Inverse(toView);
  Matrix4x4 m = toView * RectTransform::LocalToWorld(*c);
  Rect cr = RectTransform::GetRect(*c);
  Vector2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Vector2 hi{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
  // All four corners are transformed because a rotated or mirrored content can have any of them as
  // its extreme.
  for (Vector2 corner : {cr.min(), Vector2{cr.xMin(), cr.yMax()}, cr.max(), Vector2{cr.xMax(), cr.yMin()}}) {
    Vector3 p = m.MultiplyPoint({corner.x, corner.y, 0});
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  // Content smaller than the view counts as view-sized, placed by its pivot.
  Vector2 size = hi - lo;
  Vector2 center = (lo + hi) * 0.5f;
  Vector2 pivot = c->rect().pivot;
  Vector2 viewSize = view.size();
  for (int axis = 0; axis < 2; ++axis) {
    float excess = At(viewSize, axis) - At(size, axis);
    if (excess > 0) {
      // The pivot decides which edge stays put. Content spanning 200..300 in a view 300 high, with
      // pivot y 1, has excess 200: the centre goes from 250 to 150 and the box becomes 0..300, its
      // top unmoved.
      At(center, axis) -= excess * (At(pivot, axis) - 0.5f);
      At(size, axis) = At(viewSize, axis);
    }
  }
  cb = {center - size * 0.5f, center + size * 0.5f};
}

// Returns the correction to add after moving by `delta` so that no gap shows between the content's
// edge and the view's. With a view of 0..100 and content of 0..300, a delta of +20 on x leaves a
// gap on the left and gives -20. An axis that is switched off gets 0, and the 0.001 tolerance
// ignores float noise.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset{};
  if (movementType == MovementType::Unrestricted) return offset;
  Vector2 min = contentBounds_.min + delta, max = contentBounds_.max + delta;
  if (horizontal) {
    float maxOffset = viewBounds_.max.x - max.x;
    float minOffset = viewBounds_.min.x - min.x;
    if (minOffset < -0.001f) {
      offset.x = minOffset;
    } else if (maxOffset > 0.001f) {
      offset.x = maxOffset;
    }
  }
  if (vertical) {
    float maxOffset = viewBounds_.max.y - max.y;
    float minOffset = viewBounds_.min.y - min.y;
    // The top edge is tested first, as the left edge is on x, so it wins if rounding makes both
    // tests true.
    if (maxOffset > 0.001f) {
      offset.y = maxOffset;
    } else if (minOffset < -0.001f) {
      offset.y = minOffset;
    }
  }
  return offset;
}

// Keeps the current coordinate on a switched-off axis and refreshes the cached bounds after a real
// move, so a following CalculateOffset sees the new place.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  Node* c = content.get();
  if (!c) return;
  Vector2& current = c->rect().anchoredPosition;
  if (!horizontal) position.x = current.x;
  if (!vertical) position.y = current.y;
  if (position == current) return;
  current = position;
  UpdateBounds();
}

// Measures anew instead of using the cache, so it is right even after someone else moved the node.
// With a view of 0..100 and content of -50..250, 200 pixels are hidden and the result is 50 / 200
// = 0.25. An elastic overshoot gives values outside 0..1.
float ScrollRect::horizontalNormalizedPosition() const {
  Bounds view, cb;
  ComputeBounds(view, cb);
  float hidden = cb.size().x - view.size().x;
  // Nothing is hidden, so the division is skipped and the answer is one end or the other.
  if (hidden <= 0.0001f) return view.min.x > cb.min.x ? 1.0f : 0.0f;
  return (view.min.x - cb.min.x) / hidden;
}

float ScrollRect::verticalNormalizedPosition() const {
  Bounds view, cb;
  ComputeBounds(view, cb);
  float hidden = cb.size().y - view.size().y;
  if (hidden <= 0.0001f) return view.min.y > cb.min.y ? 1.0f : 0.0f;
  return (view.min.y - cb.min.y) / hidden;
}

Vector2 ScrollRect::normalizedPosition() const {
  return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
  SetNormalizedPositionOnAxis(position.x, 0);
  SetNormalizedPositionOnAxis(position.y, 1);
}

void ScrollRect::SetNormalizedPositionWithoutNotify(Vector2 position) {
  SetNormalizedPosition(position);
  // Taking the snapshot now makes the next LateUpdate find no difference, which is what keeps this
  // move silent.
  UpdatePrevData();
}

// The inverse of the getters. With a view starting at 0 and 200 pixels hidden, 0.25 wants the
// content's minimum at -50. `value` is not clamped, and the `horizontal` and `vertical` switches
// are not consulted, so code can also place a locked axis.
void ScrollRect::SetNormalizedPositionOnAxis(float value, int axis) {
  Node* c = content.get();
  if (!c) return;
  // Layout comes first: the hidden length depends on the content's size, which may be out of date
  // after its children changed.
  EnsureLayoutHasRebuilt();
  UpdateBounds();
  float hidden = At(contentBounds_.size(), axis) - At(viewBounds_.size(), axis);
  float wantedMin = At(viewBounds_.min, axis) - value * hidden;
  float delta = wantedMin - At(contentBounds_.min, axis);
  if (std::fabs(delta) > 0.01f) {
    At(c->rect().anchoredPosition, axis) += delta;
    At(velocity, axis) = 0;
    UpdateBounds();
  }
}

void ScrollRect::EnsureLayoutHasRebuilt() {
  if (Node* c = content.get()) LayoutRebuilder::ForceRebuildLayoutImmediate(*c);
}

void ScrollRect::UpdateScrollbars(Vector2 offset) {
  // SetValue fires the bar's event, which leads back to the listeners added in OnEnable. The flag
  // makes them ignore it; otherwise a bar's clamped or snapped value would move the content.
  updatingScrollbars_ = true;
  if (Scrollbar* h = horizontalScrollbar.get()) {
    float cs = contentBounds_.size().x;
    // The handle shrinks while the content is pulled past its edge: a view of 100, content of 300
    // and overshoot of 20 give 80 / 300, about 0.27.
    h->SetSize(cs > 0 ? std::clamp((viewBounds_.size().x - std::fabs(offset.x)) / cs, 0.0f, 1.0f) : 1.0f);
    h->SetValue(horizontalNormalizedPosition());
  }
  if (Scrollbar* v = verticalScrollbar.get()) {
    float cs = contentBounds_.size().y;
    v->SetSize(cs > 0 ? std::clamp((viewBounds_.size().y - std::fabs(offset.y)) / cs, 0.0f, 1.0f) : 1.0f);
    v->SetValue(verticalNormalizedPosition());
  }
  updatingScrollbars_ = false;
}

void ScrollRect::UpdatePrevData() {
  prevPosition_ = content ? content->rect().anchoredPosition : Vector2{};
  prevViewBounds_ = viewBounds_;
  prevContentBounds_ = contentBounds_;
}

void ScrollRect::OnEnable() {
  if (Scrollbar* h = horizontalScrollbar.get()) {
    horizontalListener_ = h->onValueChanged.AddListener([this](float v) {
      if (!updatingScrollbars_) SetHorizontalNormalizedPosition(v);
    });
    // Remembers the bar actually subscribed to, so OnDisable removes the listener from it even if
    // `horizontalScrollbar` was reassigned meanwhile.
    listenedHorizontal_ = h;
  }
  if (Scrollbar* v = verticalScrollbar.get()) {
    verticalListener_ = v->onValueChanged.AddListener([this](float value) {
      if (!updatingScrollbars_) SetVerticalNormalizedPosition(value);
    });
    listenedVertical_ = v;
  }
  UpdateBounds();
  // Starts from the present state, so enabling alone does not count as a move.
  UpdatePrevData();
}

void ScrollRect::OnDisable() {
  if (Scrollbar* h = listenedHorizontal_.get()) h->onValueChanged.RemoveListener(horizontalListener_);
  if (Scrollbar* v = listenedVertical_.get()) v->onValueChanged.RemoveListener(verticalListener_);
  listenedHorizontal_.reset();
  listenedVertical_.reset();
  dragging_ = false;
  velocity = {};
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity = {}; }

// Records where pointer and content were. OnDrag places the content from this pair rather than
// adding up steps, so resistance at an edge does not accumulate and the content stays under the
// pointer on the way back.
void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  if (!isActiveAndEnabled() || !content) return;
  UpdateBounds();
  pointerStartLocalCursor_ = {};
  RectTransform::ScreenPointToLocalPoint(viewRect(), eventData.position, pointerStartLocalCursor_);
  contentStartPosition_ = content->rect().anchoredPosition;
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  if (!dragging_ || !isActiveAndEnabled() || !content) return;
  Vector2 local;
  if (!RectTransform::ScreenPointToLocalPoint(viewRect(), eventData.position, local)) return;
  UpdateBounds();
  Vector2 position = contentStartPosition_ + (local - pointerStartLocalCursor_);
  // The cached bounds belong to the content's current position, so the offset is asked for the
  // distance from there, not from the drag's start.
  Vector2 offset = CalculateOffset(position - content->rect().anchoredPosition);
  position = position + offset;
  if (movementType == MovementType::Elastic) {
    // The position now sits exactly at the edge; subtracting the damped offset lets it go past by
    // a part of the pull. Clamped movement skips this and stays at the edge.
    if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

// The first active child with a positive size sets the step: a row 40 high with spacing 8 gives
// 48. Without one, a view 300 high gives 60.
float ScrollRect::RowStep(int axis) const {
  Node* c = content.get();
  if (!c) return 0;
  Rect contentRect = RectTransform::GetRect(*c);
  float spacing = 0;
  if (auto* layout = c->GetComponent<HorizontalOrVerticalLayoutGroup>()) spacing = layout->spacing;
  for (std::size_t i = 0; i < c->childCount(); ++i) {
    Node* row = c->child(i);
    if (!row->activeSelf()) continue;
    Rect r = row->rect().RectIn(contentRect);
    float size = axis == 0 ? r.width : r.height;
    if (size > 0) return size + spacing;
  }
  Bounds view, cb;
  ComputeBounds(view, cb);
  return (axis == 0 ? view.size().x : view.size().y) / 5;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
  if (!isActiveAndEnabled() || !content || dragging_) return;
  // Looks only at components on this same node; a disabled handler does not take the wheel away.
  for (std::size_t i = 0; i < node().componentCount(); ++i) {
    Component* other = node().component(i);
    if (other != this && other->isActiveAndEnabled() && dynamic_cast<IScrollHandler*>(other)) return;
  }
  // The wheel drives y whenever vertical scrolling is on, and x only when it is the sole
  // direction.
  int axis = vertical ? 1 : horizontal ? 0 : -1;
  if (axis < 0) return;
  UpdateBounds();
  StopMovement();
  // Later rows lie below (content moves up) or to the right (content moves left).
  float by = eventData.scrollNotches * RowStep(axis);
  Vector2 position = content->rect().anchoredPosition;
  if (axis == 1) {
    position.y += by;
  } else {
    position.x -= by;
  }
  // Elastic movement is limited here too, so the wheel stops at the edge instead of overshooting.
  if (movementType != MovementType::Unrestricted) {
    Vector2 delta = position - content->rect().anchoredPosition;
    position = position + CalculateOffset(delta);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
  Node* c = content.get();
  if (!c) return;
  EnsureLayoutHasRebuilt();
  UpdateBounds();
  // With no delta this is how far the content is out of bounds right now; for elastic movement a
  // non-zero axis is what engages the spring.
  Vector2 offset = CalculateOffset({});
  // The clock is read only while the content moves or is dragged: a resting list does not keep
  // the host awake.
  const bool moving = !dragging_ && (offset != Vector2{} || velocity != Vector2{});
  float dt = moving || (dragging_ && inertia) ? Time::unscaledDeltaTime() : 0.f;
  if (moving && dt > 0) {
    Vector2 position = c->rect().anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
      if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
        float speed = At(velocity, axis);
        float current = At(c->rect().anchoredPosition, axis);
        At(position, axis) = SmoothDamp(current, current + At(offset, axis), speed, elasticity, dt);
        // Speeds below one pixel per second are cut to zero, so that the movement ends and
        // `moving` can become false.
        if (std::fabs(speed) < 1) speed = 0;
        At(velocity, axis) = speed;
      } else if (inertia) {
        // Raising the rate to `dt` makes coasting independent of the frame rate: at 0.135, 1000
        // pixels per second become 135 after one second however many frames it took.
        At(velocity, axis) *= std::pow(decelerationRate, dt);
        if (std::fabs(At(velocity, axis)) < 1) At(velocity, axis) = 0;
        At(position, axis) += At(velocity, axis) * dt;
      } else {
        At(velocity, axis) = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      offset = CalculateOffset(position - c->rect().anchoredPosition);
      position = position + offset;
    }
    SetContentAnchoredPosition(position);
  }
  // Tracks the drag's speed for the release. Moving 8 pixels in 0.016 s is 500 pixels per second,
  // and a blend of 0.16 takes the velocity from 0 to 80. Holding the pointer still lets it fade,
  // so a late release does not fling.
  if (dragging_ && inertia && dt > 0) {
    Vector2 now = c->rect().anchoredPosition;
    Vector2 newVelocity = (now - prevPosition_) * (1.0f / dt);
    float t = std::min(1.0f, dt * 10);
    velocity = velocity + (newVelocity - velocity) * t;
  }
  // Bounds are compared as well as the position, so a resized view or content also updates the
  // bars and fires the event.
  if (viewBounds_ != prevViewBounds_ || contentBounds_ != prevContentBounds_ ||
      c->rect().anchoredPosition != prevPosition_) {
    UpdateScrollbars(offset);
    onValueChanged.Invoke(normalizedPosition());
    // After the listeners: a move a listener makes (a looping wheel's jump) is not reported again.
    UpdateBounds();
    UpdatePrevData();
  }
}

// The strings are the keys of these fields as data and are independent of the member names.
// Velocity, listeners and drag state are left out.
void ScrollRect::Describe(Fields& f) {
  f("content", content)("viewport", viewport)("horizontal", horizontal)("vertical", vertical);
  f("movementType", movementType)("elasticity", elasticity)("inertia", inertia)("decelerationRate", decelerationRate);
  f("horizontalScrollbar", horizontalScrollbar)("verticalScrollbar", verticalScrollbar);
}

}  // namespace engine
