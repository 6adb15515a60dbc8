/*
 * Moves a column of text rows behind a fixed middle row and turns the content's height into a
 * reported index. Init builds the rows; after that the content's height is the state from which
 * ShownRow and UpdateContent work out the row and the reading. Scrolling calls UpdateContent,
 * which stores the reading and wraps a looping wheel but raises no callback. Releasing the pointer
 * starts BrakeTask, which waits for the wheel to slow, eases it onto a row and then reports.
 * Select and OnScroll place the content directly. SetUp must have run before row heights are used,
 * so the entry points that may come first call it themselves.
 */
#include "korvane/utils/ui/UIParentalControlWheel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Awaitables.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Time.h"
#include "engine/serialization/FieldTraits.h"
#include "engine/serialization/Fields.h"
#include "engine/ui/ScrollRect.h"
#include "korvane/utils/ui/UIAlphaFader.h"
#include "korvane/utils/ui/UIWheelEntryMarker.h"

namespace Korvane::Core::AgeVerification {

using engine::RectTransform;
using Utils::UI::UIAlphaFader;

namespace {

// Speed below which a wrap of a looping wheel also stops its coasting.
constexpr float kWrapStopSpeed = 250.0f;

// Casting a double outside int's range is undefined, so the value is limited first. The first test
// is written negated so that NaN, which fails every comparison, also ends at the minimum instead
// of reaching the cast.
int TruncateToInt(double value) {
  double t = std::trunc(value);
  if (!(t > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (t > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(t);
}

}  // namespace

void UIParentalControlWheel::Describe(engine::Fields& f) {
  f("wheelEntryMarkerTemplate", wheelEntryMarkerTemplate)("contentObject", contentObject)("bars", bars);
  f("dialChangeSound", dialChangeSound)("loopValues", loopValues)("breakingTime", breakingTime);
  f("_numVisibleEntries", _numVisibleEntries);
}

void UIParentalControlWheel::Awake() { SetUp(); }

// The creation steps; Init or Select on a wheel whose node has not been shown yet runs them first.
void UIParentalControlWheel::SetUp() {
  // Awake, Start, Init and Select all come through here in whatever order they happen; only the
  // first call does the work, so a later change of contentObject is not picked up.
  if (_setUp) return;
  _setUp = true;
  _rectContent = contentObject;
  _scrollRect = node().GetComponent<engine::ScrollRect>();
  // An even count has no single middle row, so 4 becomes 5. This must come before ReadRowHeight,
  // which builds the origin offset from the count.
  if (_numVisibleEntries % 2 == 0) _numVisibleEntries += 1;
  ReadRowHeight();
}

// Without a template the previous row height stays, 1 at the beginning. The offset is half the
// visible column: 5 rows of 40 give 100, which UpdateContent adds to the content's height before
// dividing by the row height.
void UIParentalControlWheel::ReadRowHeight() {
  if (wheelEntryMarkerTemplate) _prefabHeight = RectTransform::GetRect(wheelEntryMarkerTemplate->node()).height;
  _rectOriginOffset = _prefabHeight * static_cast<float>(_numVisibleEntries) * 0.5f;
}

void UIParentalControlWheel::Start() {
  SetUp();
  // The template only serves as a pattern from here on. Copies made from it afterwards may start
  // out inactive, which is why CreateMarker activates each one.
  if (wheelEntryMarkerTemplate) wheelEntryMarkerTemplate->node().SetActive(false);
  if (_scrollRect) {
    _scrollListener = _scrollRect->onValueChanged.AddListener(
        [self = engine::Ref<UIParentalControlWheel>(this)](engine::Vector2) {
          if (self) self->UpdateContent();
        });
  }
  if (engine::Node* content = _rectContent.get(); content && _prefabHeight > 0) {
    // UpdateContent reads the anchored height while ShownRow and the brake use the local one. Half
    // a row of difference is enough for the two to land on different rows: with rows of 40, a gap
    // of 30 is 0.75 rows and gets the warning.
    float offsetRows =
        (content->rect().anchoredPosition.y - RectTransform::GetLocalPosition(*content).y) / _prefabHeight;
    if (offsetRows < -0.5f || offsetRows >= 0.5f) {
      engine::Debug::LogWarning(fmt::format(
          "UIParentalControlWheel {}: the content's anchored height is {:.2f} rows off its local height; "
          "anchor the content at its parent's pivot",
          node().name(), offsetRows));
    }
  }
}

void UIParentalControlWheel::OnDestroy() {
  if (_scrollRect) _scrollRect->onValueChanged.RemoveListener(_scrollListener);
}

void UIParentalControlWheel::Init(const std::vector<std::string>& entries, bool fadeOutNonSelectedValuesOnWheelStop,
                                  float fadeOutNonSelectedValuesSpeed) {
  SetUp();
  // Stored before any row is made, because CreateMarker reads both values to decide whether a row
  // gets a fader and how fast it runs.
  _fadeOutNonSelectedValuesOnWheelStop = fadeOutNonSelectedValuesOnWheelStop;
  _fadeOutNonSelectedValuesSpeed = fadeOutNonSelectedValuesSpeed;

  if (engine::Node* content = _rectContent.get()) {
    engine::Engine* eng = engine::Engine::current();
    const engine::Node* templateNode = wheelEntryMarkerTemplate ? &wheelEntryMarkerTemplate->node() : nullptr;
    for (std::size_t i = 0; i < content->childCount(); ++i) {
      engine::Node* child = content->child(i);
      // A template kept under the content is not one of the entries.
      if (child == templateNode) continue;
      // Destruction waits for the end of the frame: hidden now, so the old rows never show beside the new.
      child->SetActive(false);
      if (eng) eng->Destroy(child);
    }
  }
  _list.clear();
  _copies.clear();

  int n = static_cast<int>(entries.size());
  for (int p = 0; p < n; ++p) {
    if (UIWheelEntryMarker* marker = CreateMarker(entries[p], p)) _list.emplace_back(marker);
  }
  // The copies fill the view past both ends, so a wrap has identical rows to land on. With 24
  // entries and 5 visible rows they take positions 24 to 28 (entries 0 to 4) and -1 to -5 (entries
  // 23 down to 19).
  if (loopValues && _numVisibleEntries > 0 && n > 0) {
    for (int i = 0; i < _numVisibleEntries; ++i) {
      // Fewer entries than visible rows: the copies go round the entries again.
      const std::string& after = entries[i % n];
      // The remainder of a negative number is negative in C++, hence the added n. With 3 entries
      // and i = 4, 3 - 1 - 4 = -2, whose remainder -2 plus 3 picks entry 1.
      const std::string& before = entries[((n - 1 - i) % n + n) % n];
      if (UIWheelEntryMarker* m = CreateMarker(after, n + i)) _copies.emplace_back(m);
      if (UIWheelEntryMarker* m = CreateMarker(before, -1 - i)) _copies.emplace_back(m);
    }
  }
  // Only this branch reports through valueChangeCallback, since the old reading no longer exists
  // in the shorter list. The other branch updates the reading silently; WheelStopped runs after
  // both.
  if (n > 0 && _selectedEntryIndex >= n) Select(n - 1);
  // The entries changed under a resting content: read the same place anew.
  else _selectedEntryIndex = ReadingOfRow(ShownRow());
  WheelStopped();
}

UIWheelEntryMarker* UIParentalControlWheel::CreateMarker(const std::string& text, int position) {
  engine::Engine* eng = engine::Engine::current();
  engine::Node* content = _rectContent.get();
  if (!wheelEntryMarkerTemplate || !content || !eng) {
    engine::Debug::LogError(fmt::format("UIParentalControlWheel {}: no entry template or content", node().name()));
    return nullptr;
  }
  engine::Node* copy = eng->Instantiate(wheelEntryMarkerTemplate->node(), content);
  auto* marker = copy->GetComponent<UIWheelEntryMarker>();
  marker->Init(text, position);
  engine::Vector3 local = RectTransform::GetLocalPosition(*copy);
  // Rows go downwards from the content's origin, so with rows of 40 position 3 sits at -120 and
  // the copy at position -1 at +40, above the first entry.
  RectTransform::SetLocalPosition(*copy, {local.x, -static_cast<float>(position) * _prefabHeight, 0});
  copy->SetActive(true);
  if (_fadeOutNonSelectedValuesOnWheelStop) {
    auto* fader = copy->AddComponent<UIAlphaFader>();
    fader->fadeInAlpha = 1;
    fader->fadeOutAlpha = 0;
    fader->fadeSpeed = _fadeOutNonSelectedValuesSpeed;
    // Rows start invisible. When Init made them, its closing WheelStopped brings the row on show
    // to full alpha and leaves the others heading for 0.
    fader->SetAlpha(0);
  }
  return marker;
}

void UIParentalControlWheel::SetContentLocalHeight(float height) {
  engine::Node* content = _rectContent.get();
  if (!content) return;
  engine::Vector3 local = RectTransform::GetLocalPosition(*content);
  RectTransform::SetLocalPosition(*content, {local.x, height, local.z});
}

// The index is used as given, without clamping. With rows of 40, Select(2) raises the content to
// 80, which cancels the entry's own -80 and puts it in the middle. Rest is not announced here:
// OnChangeCallback is left to callers such as OnScroll, which follow up with WheelStopped.
void UIParentalControlWheel::Select(int index) {
  SetUp();
  ReadRowHeight();
  engine::Debug::Log("Select");
  SetContentLocalHeight(_prefabHeight * static_cast<float>(index));
  // Reported as the position will read, so the next reading of the scroll position agrees.
  _selectedEntryIndex = ReadingOfRow(index);
  ChangeValue(_selectedEntryIndex, true);
  if (_fadeOutNonSelectedValuesOnWheelStop) ShowMarkerAtRow(index);
}

void UIParentalControlWheel::OnScroll(engine::PointerEventData& eventData) {
  int n = NumEntries();
  if (n == 0 || !isActiveAndEnabled()) return;
  // Fractions add up until they make a whole row: three steps of 0.4 give 1.2, which turns one row
  // and keeps 0.2. The cast truncates towards zero, so turning the other way behaves the same.
  _scrollRest += eventData.scrollNotches;
  int whole = static_cast<int>(_scrollRest);
  if (whole == 0) return;
  _scrollRest -= static_cast<float>(whole);
  // A running brake would go on writing its own heights over the row chosen below, and leftover
  // scroll speed would carry the content off it. Both are stopped only once a whole row is due.
  CancelBrake();
  if (engine::ScrollRect* scroll = _scrollRect.get()) scroll->StopMovement();
  int target = GetShownIndex() + whole;
  target = loopValues ? ((target % n) + n) % n : std::clamp(target, 0, n - 1);
  Select(target);
  WheelStopped();
}

// The row is not folded into the list's range: a looping wheel resting on a copy gives -1 or n,
// for instance. The fading code needs this raw row to find the copy; GetShownIndex folds it for
// callers.
int UIParentalControlWheel::ShownRow() const {
  engine::Node* content = _rectContent.get();
  if (!content || _prefabHeight == 0) return 0;
  // Rounded half up, as UpdateContent's truncation of (height + 2.5 rows) rounds.
  return static_cast<int>(std::floor(RectTransform::GetLocalPosition(*content).y / _prefabHeight + 0.5f));
}

// With 24 entries, row 23 reads 0 on a looping wheel and stays at 23 on one that does not loop.
// The empty case leaves first, because a remainder by 0 and a clamp with its upper limit below its
// lower one are both undefined.
int UIParentalControlWheel::ReadingOfRow(int row) const {
  int n = NumEntries();
  if (n == 0) return row + 1;
  if (loopValues) return ((row + 1) % n + n) % n;
  return std::clamp(row + 1, 0, n - 1);
}

int UIParentalControlWheel::GetShownIndex() const {
  int n = NumEntries();
  if (n == 0) return 0;
  int row = ShownRow();
  if (loopValues) return (row % n + n) % n;
  return std::clamp(row, 0, n - 1);
}

// The index is not compared with the previous one, so settling again on the same entry still
// invokes the callback.
void UIParentalControlWheel::ChangeValue(int index, bool playSound) {
  if (playSound && dialChangeSound && !dialChangeSound->isPlaying()) dialChangeSound->Play();
  valueChangeCallback.Invoke(index);
}

void UIParentalControlWheel::UpdateContent() {
  int n = NumEntries();
  // With fewer entries than visible rows nothing is read or wrapped, and the reading stays as
  // Init, Select or the brake set it.
  if (n == 0 || n < _numVisibleEntries) return;
  engine::Node* content = _rectContent.get();
  if (!content || _prefabHeight == 0) return;
  float anchoredY = content->rect().anchoredPosition.y;
  // With five rows of 40 the offset is 100: a content height of 80 gives 180 / 40 = 4.5, cut to 4,
  // less 1 is 3, the reading for row 2.
  int raw = TruncateToInt((static_cast<double>(anchoredY) + _rectOriginOffset) / _prefabHeight) - 1;
  _selectedEntryIndex = raw;
  if (!loopValues) {
    _selectedEntryIndex = std::clamp(raw, 0, n - 1);
    return;
  }
  if (raw >= 0 && raw < n) return;
  engine::ScrollRect* scroll = _scrollRect.get();
  if (scroll && std::fabs(scroll->velocity.y) < kWrapStopSpeed) scroll->inertia = false;
  // One full round of entries, so the same texts stay in view. With 24 rows of 40, resting on
  // entry 23 at height 920 gives raw 24; the reading becomes 0 and the content drops by 960 to
  // -40, onto the copy at position -1.
  float jump = _prefabHeight * static_cast<float>(n);
  if (raw < 0) {
    _selectedEntryIndex = raw + n;
    content->rect().anchoredPosition.y += jump;
  } else {
    _selectedEntryIndex = raw - n;
    content->rect().anchoredPosition.y -= jump;
  }
  // A drag in progress goes on from the jumped place; otherwise the scroll view's next drag
  // step would put the content back and its speed would count the jump.
  if (scroll && scroll->isDragging()) {
    engine::PointerEventData restart;
    restart.position = _lastDragPosition;
    scroll->OnBeginDrag(restart);
  }
}

void UIParentalControlWheel::WheelTouched() {
  // A slow wrap in UpdateContent may have switched inertia off; without this the wheel would not
  // coast on later drags.
  if (_scrollRect) _scrollRect->inertia = true;
  FadeNonSelected(true);
}

void UIParentalControlWheel::WheelStopped() {
  engine::Debug::Log("WheelStopped");
  if (OnChangeCallback) OnChangeCallback();
  FadeNonSelected(false);
}

// Lights the selected row at once and leaves the others' alpha alone; FadeNonSelected settles
// those. Copies are searched too, as one of them may be in the middle.
void UIParentalControlWheel::ShowMarkerAtRow(int row) {
  for (auto* markers : {&_list, &_copies}) {
    for (auto& marker : *markers) {
      if (!marker || marker->index() != row) continue;
      if (auto* fader = marker->node().GetComponent<UIAlphaFader>()) fader->SetAlpha(1);
    }
  }
}

void UIParentalControlWheel::FadeNonSelected(bool fadeIn) {
  if (!_fadeOutNonSelectedValuesOnWheelStop) return;
  int shown = ShownRow();
  for (auto* markers : {&_list, &_copies}) {
    for (auto& marker : *markers) {
      if (!marker) continue;
      auto* fader = marker->node().GetComponent<UIAlphaFader>();
      if (!fader) continue;
      if (marker->index() == shown) {
        fader->SetAlpha(1);
      } else if (fadeIn) {
        fader->FadeIn();
      } else {
        fader->SetTargetAlpha(fader->fadeOutAlpha);
      }
    }
  }
}

bool UIParentalControlWheel::isBraking() const { return IsTaskRunning(_coBreak); }

void UIParentalControlWheel::Brake() {
  // One release can arrive as pointer up, end of drag and drop together. The first starts the
  // brake and the others end here, so the wheel reports once.
  if (IsTaskRunning(_coBreak)) return;
  _coBreak = StartTask(BrakeTask());
}

void UIParentalControlWheel::CancelBrake() {
  StopTask(_coBreak);
  _coBreak = {};
}

engine::Task UIParentalControlWheel::BrakeTask() {
  if (!_scrollRect) {
    engine::Debug::LogError("Missing Scroll Rect");
    _coBreak = {};
    co_return;
  }
  if (std::fabs(_scrollRect->velocity.y) >= MIN_BREAK_VELOCITY) {
    // The scroll view can disappear during the wait, so the condition tests it again, as does the
    // code after the easing.
    co_await engine::While([this] { return _scrollRect && std::fabs(_scrollRect->velocity.y) >= MIN_BREAK_VELOCITY; });
  }
  // The row on show, not the row read: in this wheel's layout the reading runs one row ahead
  // of the entry on show, and easing onto it would move the wheel on at every release.
  int targetRow = ShownRow();
  // Scrolling may have gone past either end. The inner maximum keeps the clamp's limits in order
  // when there are no entries.
  if (!loopValues) targetRow = std::clamp(targetRow, 0, std::max(0, NumEntries() - 1));
  // The log and the callback both give the reading of the row the brake comes to rest on.
  _selectedEntryIndex = ReadingOfRow(targetRow);
  const int reading = _selectedEntryIndex;
  engine::Debug::Log(fmt::format("Brake {}", reading));
  engine::Node* content = _rectContent.get();
  if (!content) {
    _coBreak = {};
    co_return;
  }
  engine::Vector3 start = RectTransform::GetLocalPosition(*content);
  engine::Vector3 target{start.x, _prefabHeight * static_cast<float>(targetRow), start.z};
  float timer = breakingTime;
  // Moves in a straight line from the starting height: with 0.5 seconds in total and 0.25 left the
  // weight is 0.5, halfway. A breaking time of 0 skips the loop and so the division. Unscaled time
  // keeps the easing independent of the game's time scale.
  while (timer > 0) {
    float weight = 1 - timer / breakingTime;
    if (engine::Node* c = _rectContent.get()) {
      RectTransform::SetLocalPosition(*c, {start.x + (target.x - start.x) * weight,
                                           start.y + (target.y - start.y) * weight, start.z});
    }
    timer -= engine::Time::unscaledDeltaTime();
    co_await engine::NextFrame();
  }
  // The loop ends before the weight reaches 1, so the exact target is set here. Clearing the
  // remaining speed, which may be just under the limit, keeps the content from drifting off again.
  if (_scrollRect) _scrollRect->velocity = {};
  if (engine::Node* c = _rectContent.get()) RectTransform::SetLocalPosition(*c, target);
  // Wraps a looping wheel that came to rest on its last entry; the reading stays the same.
  UpdateContent();
  _selectedEntryIndex = reading;
  // Cleared before reporting, so a callback that asks isBraking() gets false, and one that calls
  // CancelBrake does not stop the task it is running in.
  _coBreak = {};
  ChangeValue(reading, true);
  WheelStopped();
}

void UIParentalControlWheel::OnPointerDown(engine::PointerEventData&) {
  CancelBrake();
  WheelTouched();
}

void UIParentalControlWheel::OnBeginDrag(engine::PointerEventData& eventData) {
  // Kept up to date by OnDrag as well, because UpdateContent restarts the drag from this position
  // when the wheel wraps under the finger.
  _lastDragPosition = eventData.position;
  CancelBrake();
  if (bars) bars->FadeIn();
}

void UIParentalControlWheel::OnDrag(engine::PointerEventData& eventData) { _lastDragPosition = eventData.position; }

void UIParentalControlWheel::OnEndDrag(engine::PointerEventData&) {
  Brake();
  if (bars) bars->FadeOut();
}

void UIParentalControlWheel::OnPointerUp(engine::PointerEventData&) { Brake(); }

void UIParentalControlWheel::OnDrop(engine::PointerEventData&) { Brake(); }

}  // namespace Korvane::Core::AgeVerification
