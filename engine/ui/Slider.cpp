/*
 * Maps a value in a configurable range to the anchors of a fill and a handle, and maps the pointer
 * back to a value. Both directions go through a normalized 0..1 position, which is mirrored for
 * reversed directions only when drawing or reading the pointer. Value changes at run time pass
 * through Set, which restricts, redraws and optionally notifies, while the range setters pass the
 * old value through it again.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RectTransform.h"
#include "engine/serialization/Fields.h"

namespace engine {

namespace {

bool Vertical(Slider::Direction d) {
  return d == Slider::Direction::BottomToTop || d == Slider::Direction::TopToBottom;
}
bool Reversed(Slider::Direction d) {
  return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom;
}

}  // namespace

float Slider::Clamp(float v) const {
  // The range may be given backwards, and std::clamp requires its lower bound not to exceed the
  // upper one.
  float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers_) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  float next = Clamp(v);
  if (next == value_) return;
  value_ = next;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

// Restricts the current value to the new range, which fires the event if the value has to change.
void Slider::SetMinValue(float v) {
  if (v == minValue_) return;
  minValue_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  if (v == maxValue_) return;
  maxValue_ = v;
  Set(value_, true);
  // Set returns early when the value still fits, yet its relative place has moved: 5 is halfway in
  // 0..10 but a quarter of the way in 0..20. Hence the separate redraw.
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
  if (on == wholeNumbers_) return;
  wholeNumbers_ = on;
  Set(value_, true);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  if (minValue_ == maxValue_) return 0;
  // A backwards range works too, as both differences change sign: from 10 to 0, a value of 8 gives
  // -2 / -10 = 0.2.
  return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::Awake() {
  Selectable::Awake();
  // A value set before this point may not fit the range; it is corrected here without firing the
  // event.
  value_ = Clamp(value_);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  int axis = Vertical(direction) ? 1 : 0;
  float t = normalizedValue();
  auto set = [axis](Vector2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
  if (Node* fill = fillRect.get()) {
    RectTransform& rt = fill->rect();
    // The fill stretches from the end where the value is lowest up to the current place. At 0.3 it
    // covers 0 to 0.3, or 0.7 to 1 when reversed. Anchors on the other axis are left alone.
    if (Reversed(direction)) {
      set(rt.anchorMin, 1 - t);
      set(rt.anchorMax, 1);
    } else {
      set(rt.anchorMin, 0);
      set(rt.anchorMax, t);
    }
  }
  if (Node* handle = handleRect.get()) {
    RectTransform& rt = handle->rect();
    // Both anchors get the same fraction, so the handle follows a point and its length does not
    // depend on the value.
    float at = Reversed(direction) ? 1 - t : t;
    set(rt.anchorMin, at);
    set(rt.anchorMax, at);
  }
}

// The value under the pointer, along the rectangle the handle (or the fill) moves in.
void Slider::UpdateDrag(const PointerEventData& eventData) {
  // Anchors are fractions of the parent, so the pointer is measured against the handle's parent,
  // then the fill's, and against this node when neither exists.
  Node* area = &node();
  if (Node* h = handleRect.get(); h && h->parent()) {
    area = h->parent();
  } else if (Node* f = fillRect.get(); f && f->parent()) {
    area = f->parent();
  }
  Vector2 local;
  if (!RectTransform::ScreenPointToLocalPoint(*area, eventData.position, local)) return;
  Rect r = RectTransform::GetRect(*area);
  bool vertical = Vertical(direction);
  float size = vertical ? r.height : r.width;
  // A collapsed area has no usable length to divide by.
  if (size <= 0) return;
  // The rectangle's origin is subtracted because it need not be zero: with x = -50, width 100 and
  // a local x of 25, the result is 0.75.
  float t = std::clamp(((vertical ? local.y - r.y : local.x - r.x)) / size, 0.0f, 1.0f);
  SetNormalizedValue(Reversed(direction) ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  // The base call records the press, selection and tint. It returns quietly for a disabled widget,
  // so the check is repeated here before the value jumps to the pointer.
  Selectable::OnPointerDown(eventData);
  if (!IsInteractable()) return;
  UpdateDrag(eventData);
}

void Slider::OnDrag(PointerEventData& eventData) {
  if (!IsInteractable()) return;
  UpdateDrag(eventData);
}

void Slider::Describe(Fields& f) {
  Selectable::Describe(f);
  f("fillRect", fillRect)("handleRect", handleRect)("direction", direction)("minValue", minValue_)("maxValue",
                                                                                                   maxValue_);
  f("wholeNumbers", wholeNumbers_)("value", value_);
}

}  // namespace engine
