#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/ui/IBeginDragHandler.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/IDropHandler.h"
#include "engine/ui/IEndDragHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/IScrollHandler.h"

namespace engine {
class AudioSource;
class Fields;
class Node;
class ScrollRect;
}  // namespace engine

namespace Korvane::Utils::UI {
class UIAlphaFader;
}

namespace Korvane::Core::AgeVerification {

class UIWheelEntryMarker;

// A vertical value wheel: a column of equally high text entries in the scroll view on its own
// node, the middle row being the value on show. It snaps onto an entry when let go (it
// brakes), can loop its values, can fade the rows that are not on show, and plays a dial sound
// on each change.
//
// Reading: for the entry of list index i in the middle row, every report of the wheel
// (valueChangeCallback, GetSelected(), the "Brake N" log) gives i + 1, taken modulo the number
// of entries when the wheel loops (the hour wheel showing "12", list index 11, reports 0) and
// capped at the last index when it does not. Select(i) reports it at once, the brake when it
// comes to rest, and every later reading of the scroll position agrees. The alarm screen
// computes with the reported index as it is; the time-entry dialog and the age gate, which want
// the entry itself, read GetShownIndex().
//
// Layout behind that reading: the content is anchored at its parent's pivot (anchored height =
// local height), the parent's pivot is the middle row, and entry p sits at content height
// -p x row height, so Select(i) puts entry i in the middle row. The wheels' scroll views use
// unrestricted movement; a wheel logs a warning on its first frame when the layout does not
// hold.
//
// The mouse wheel turns it a row per notch (towards the user: the next entry), as if it had
// been turned and let go there: it reports the new value and that it came to rest.
//
// The brake settles on the row on show (the one nearest the middle; on a wheel that does not
// loop, the nearest entry), so letting go or tapping never moves the wheel on by a row.
class UIParentalControlWheel : public engine::Component,
                               public engine::IDropHandler,
                               public engine::IPointerUpHandler,
                               public engine::IEndDragHandler,
                               public engine::IPointerDownHandler,
                               public engine::IBeginDragHandler,
                               public engine::IDragHandler,
                               public engine::IScrollHandler {
  DODA_DESCRIBED_COMPONENT(UIParentalControlWheel)
 public:
  // Vertical scroll speed (units per second) below which the brake starts.
  static constexpr float MIN_BREAK_VELOCITY = 50.0f;
  static constexpr float DEFAULT_FADE_SPEED = 3.0f;

  UIParentalControlWheel() = default;

  engine::Ref<UIWheelEntryMarker> wheelEntryMarkerTemplate;
  engine::Ref<engine::Node> contentObject;
  // Fader over the selection bars (optional).
  engine::Ref<Utils::UI::UIAlphaFader> bars;
  // Played on each change unless it is still playing (optional).
  engine::Ref<engine::AudioSource> dialChangeSound;
  bool loopValues = false;
  float breakingTime = 0.5f;

  // Called with the new index on every change of value.
  engine::Event<int> valueChangeCallback;
  // Called once each time the wheel comes to rest.
  std::function<void()> OnChangeCallback;

  // Fills the wheel with `entries` (list index order), with or without fading of the rows not on show.
  void Init(const std::vector<std::string>& entries, bool fadeOutNonSelectedValuesOnWheelStop,
            float fadeOutNonSelectedValuesSpeed);
  // Shows entry `index` (0 .. NumEntries() - 1) in the middle row and reports its reading.
  void Select(int index);
  // The reported index: the reading of the entry on show (see the note above).
  int GetSelected() const { return _selectedEntryIndex; }
  // The list index of the entry in the middle row.
  int GetShownIndex() const;
  // The number of entries (the wrap-around copies not counted).
  int NumEntries() const { return static_cast<int>(_list.size()); }
  // Rows visible at once (always odd once the wheel is set up).
  int numVisibleEntries() const { return _numVisibleEntries; }
  // The height of one row.
  float prefabHeight() const { return _prefabHeight; }
  // True while the brake eases the wheel onto an entry.
  bool isBraking() const;
  // Reads the selected index from the content's position and wraps a looping wheel.
  virtual void UpdateContent();
  // The user put a finger on the wheel: inertia on, the rows not on show fade in.
  virtual void WheelTouched();
  // Makes the entry of one row from the template.
  virtual UIWheelEntryMarker* CreateMarker(const std::string& text, int position);

  void Describe(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnDrop(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnScroll(engine::PointerEventData& eventData) override;

 protected:
  // Starts the brake unless it runs already.
  void Brake();
  // Stops the brake, leaving the content where it is.
  void CancelBrake();

 private:
  void SetUp();
  void ReadRowHeight();
  engine::Task BrakeTask();
  void ChangeValue(int index, bool playSound);
  void WheelStopped();
  void FadeNonSelected(bool fadeIn);
  void ShowMarkerAtRow(int row);
  int ShownRow() const;
  // The reported index for the content resting on `row`.
  int ReadingOfRow(int row) const;
  void SetContentLocalHeight(float height);

  int _numVisibleEntries = 5;
  int _selectedEntryIndex = 0;
  std::vector<engine::Ref<UIWheelEntryMarker>> _list;
  // The wrap-around copies of a looping wheel; they fade with the entries they copy.
  std::vector<engine::Ref<UIWheelEntryMarker>> _copies;
  float _prefabHeight = 1;
  float _rectOriginOffset = 0;
  engine::Ref<engine::Node> _rectContent;
  engine::Ref<engine::ScrollRect> _scrollRect;
  engine::TaskHandle _coBreak;
  bool _fadeOutNonSelectedValuesOnWheelStop = false;
  float _fadeOutNonSelectedValuesSpeed = DEFAULT_FADE_SPEED;
  bool _setUp = false;
  int _scrollListener = 0;
  engine::Vector2 _lastDragPosition{};
  // A touchpad's fractions of a notch not turned yet.
  float _scrollRest = 0;
};

}  // namespace Korvane::Core::AgeVerification
