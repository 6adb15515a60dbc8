#include "game/ui/dialogs/UIDialogEnterTime.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"

namespace {

// A decimal number, or 0 when the text is not one.
int Number(const std::string& text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return 0;
  return value;
}

// The characters of `text` from `at`, at most `count` of them (empty past the end).
std::string Part(const std::string& text, std::size_t at, std::size_t count) {
  return at < text.size() ? text.substr(at, count) : std::string();
}

// Selects an entry, kept within the wheel's entries: a -1 (an hour of "0" or not a number)
// selects the first. A wheel not filled yet (the dialog's first opening comes before its first
// frame) keeps the index, and its filling keeps the place.
void SelectWithin(UIDialogEnterTime::Wheel* wheel, int index) {
  if (!wheel) return;
  index = std::max(index, 0);
  if (wheel->NumEntries() > 0) index = std::min(index, wheel->NumEntries() - 1);
  wheel->Select(index);
}

}  // namespace

void UIDialogEnterTime::Describe(engine::Fields& f) {
  UIBase::Describe(f);
  f("textMessage", textMessage)("buttonYes", buttonYes)("buttonNo", buttonNo);
  f("wheelHour", wheelHour)("wheelMin", wheelMin)("wheelAMPM", wheelAMPM);
}

void UIDialogEnterTime::Start() {
  std::vector<std::string> hours;
  for (int h = 1; h <= 12; ++h) hours.push_back(std::to_string(h));
  std::vector<std::string> minutes;
  for (int m = 0; m < 60; ++m) minutes.push_back(fmt::format("{:02}", m));
  std::vector<std::string> posts(POSTS.begin(), POSTS.end());
  if (wheelHour) wheelHour->Init(hours, false, WHEEL_FADE_SPEED);
  if (wheelMin) wheelMin->Init(minutes, false, WHEEL_FADE_SPEED);
  if (wheelAMPM) wheelAMPM->Init(posts, false, WHEEL_FADE_SPEED);

  engine::Ref<UIDialogEnterTime> self(this);
  if (buttonNo) buttonNo->onClick.AddListener([self] {
    if (self) self->OnNo();
  });
  if (buttonYes) buttonYes->onClick.AddListener([self] {
    if (self) self->OnYes();
  });
}

void UIDialogEnterTime::OnNo() {
  if (_onNoCallback) _onNoCallback();
  Hide();
}

void UIDialogEnterTime::OnYes() {
  if (_onYesCallback) {
    // The entries on show: each wheel reports the index after the entry it shows.
    _onYesCallback(FormatTime(wheelHour ? wheelHour->GetShownIndex() : 0, wheelMin ? wheelMin->GetShownIndex() : 0,
                              wheelAMPM ? wheelAMPM->GetShownIndex() : 0));
  }
  Hide();
}

void UIDialogEnterTime::Show(const std::string& time, const std::string& question,
                             std::function<void(const std::string&)> onYesCallback,
                             std::function<void()> onNoCallback) {
  UIBase::Show();
  _onYesCallback = std::move(onYesCallback);
  _onNoCallback = std::move(onNoCallback);
  if (textMessage) textMessage->SetText(question);
  const WheelIndices at = ParseTime(time);
  SelectWithin(wheelHour.get(), at.hour);
  SelectWithin(wheelMin.get(), at.minute);
  SelectWithin(wheelAMPM.get(), at.post);
}

UIDialogEnterTime::WheelIndices UIDialogEnterTime::ParseTime(const std::string& time) {
  // Without ":" the whole text is the hour and the rest is empty.
  const std::size_t c = std::min(time.find(':'), time.size());
  WheelIndices at;
  at.hour = Number(time.substr(0, c)) - 1;
  at.minute = Number(Part(time, c + 1, 2));
  at.post = Part(time, c + 3, 2) == "AM" ? 0 : 1;
  return at;
}

std::string UIDialogEnterTime::FormatTime(int hour, int minute, int post) {
  // A wheel that reports no selection (-1) reads as its first entry.
  const int p = std::clamp(post, 0, static_cast<int>(POSTS.size()) - 1);
  return fmt::format("{}:{:02}{}", std::max(hour, 0) + 1, std::max(minute, 0), POSTS[p]);
}
