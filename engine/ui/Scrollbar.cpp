/*
 * Converts between a scroll value and the place of a handle on its track, in both directions.
 * Value and size together set the handle's anchors along one axis, and a drag runs the same
 * calculation backwards from the pointer to a value. Changes of value pass through Set, which
 * clamps, snaps, redraws and optionally notifies. Reversed directions mirror the place at the last
 * moment, so the stored value keeps its meaning.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RectTransform.h"
#include "engine/serialization/Fields.h"

namespace engine {

namespace {

bool Vertical(Scrollbar::Direction d) {
  return d == Scrollbar::Direction::BottomToTop || d == Scrollbar::Direction::TopToBottom;
}
bool Reversed(Scrollbar::Direction d) {
  return d == Scrollbar::Direction::RightToLeft || d == Scrollbar::Direction::TopToBottom;
}

}  // namespace

void Scrollbar::Set(float v, bool notify) {
  float next = std::clamp(v, 0.0f, 1.0f);
  // With 5 steps the positions are 0, 0.25, 0.5, 0.75 and 1, so 0.6 becomes round(2.4) / 4 = 0.5.
  // A count of 1 is treated as continuous, since it would divide by zero.
  if (numberOfSteps > 1)
    next = std::round(next * static_cast<float>(numberOfSteps - 1)) / static_cast<float>(numberOfSteps - 1);
  // Stopping on an equal value also ends feedback loops in which a listener writes the same value
  // back.
  if (next == value_) return;
  value_ = next;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Scrollbar::SetSize(float s) {
  size_ = std::clamp(s, 0.0f, 1.0f);
  UpdateVisuals();
}

void Scrollbar::Awake() {
  Selectable::Awake();
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  Node* h = handleRect.get();
  if (!h) return;
  // The handle's start travels only over the part it does not cover: value 0.5 with size 0.2 spans
  // 0.4 to 0.6, and value 1 spans 0.8 to 1, never leaving the track.
  float start = value_ * (1 - size_);
  if (Reversed(direction)) start = 1 - size_ - start;
  RectTransform& rt = h->rect();
  if (Vertical(direction)) {
    rt.anchorMin.y = start;
    rt.anchorMax.y = start + size_;
  } else {
    rt.anchorMin.x = start;
    rt.anchorMax.x = start + size_;
  }
}

bool Scrollbar::CursorInTrack(const PointerEventData& eventData, float& along, float& trackMin,
                              float& trackSize) const {
  Node* h = handleRect.get();
  // The handle's anchors are fractions of its parent, so the parent is the track; this node stands
  // in when there is no handle or parent.
  Node* track = h && h->parent() ? h->parent() : &node();
  Vector2 local;
  if (!RectTransform::ScreenPointToLocalPoint(*track, eventData.position, local)) return false;
  Rect r = RectTransform::GetRect(*track);
  bool vertical = Vertical(direction);
  along = vertical ? local.y : local.x;
  trackMin = vertical ? r.y : r.x;
  trackSize = vertical ? r.height : r.width;
  return trackSize > 0;
}

void Scrollbar::OnBeginDrag(PointerEventData& eventData) {
  grabOffset_ = 0;
  float along, trackMin, trackSize;
  if (!IsInteractable() || !CursorInTrack(eventData, along, trackMin, trackSize)) return;
  float start = value_ * (1 - size_);
  if (Reversed(direction)) start = 1 - size_ - start;
  float handleCenter = trackMin + (start + size_ * 0.5f) * trackSize;
  // With a 100 unit track, value 0.5 and size 0.2, the handle's centre is at 50 and its half
  // length is 10; a grab at 55 stores an offset of 5.
  float handleHalf = size_ * trackSize * 0.5f;
  // Grabbing the handle keeps the grab point under the pointer; grabbing the track centres it.
  if (std::fabs(along - handleCenter) <= handleHalf) grabOffset_ = along - handleCenter;
}

void Scrollbar::OnDrag(PointerEventData& eventData) {
  float along, trackMin, trackSize;
  if (!IsInteractable() || !CursorInTrack(eventData, along, trackMin, trackSize)) return;
  float free = trackSize * (1 - size_);
  // A handle that fills the track has no room to move, and the division below would be by zero.
  if (free <= 0) return;
  // Takes the grab offset and half the handle off the pointer to find the handle's start.
  // Continuing the example, a pointer at 65 gives 65 - 5 - 10 = 50, and 50 of 80 free units is
  // 0.625.
  float handleStart = along - grabOffset_ - size_ * trackSize * 0.5f - trackMin;
  float t = std::clamp(handleStart / free, 0.0f, 1.0f);
  SetValue(Reversed(direction) ? 1 - t : t);
}

void Scrollbar::Describe(Fields& f) {
  Selectable::Describe(f);
  f("handleRect", handleRect)("direction", direction)("value", value_)("size", size_)("numberOfSteps", numberOfSteps);
}

}  // namespace engine
