/*
 * Plays one clip of the button's range on the toy at each tap, advances the cursor and reports the
 * label's text to analytics.
 */
#include "game/ui/say/UIMakeMeSayButton.h"

#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "game/comms/BLEManager.h"
#include "game/korvane/AnalyticsManager.h"

void UIMakeMeSayButton::Describe(engine::Fields& f) {
  f("start", start)("end", end)("button", button)("label", label);
}

void UIMakeMeSayButton::Start() {
  _text = label;
  _current = start;
  _started = true;
  if (button) button->onClick.AddListener([self = engine::Ref<UIMakeMeSayButton>(this)] {
    if (self) self->OnTap();
  });
}

void UIMakeMeSayButton::OnTap() {
  // A tap before Start still begins at the first clip; _text is unset then, so analytics gets an
  // empty name.
  if (!_started) {
    _current = start;
    _started = true;
  }
  if (BLEManager::HasInstance()) BLEManager::instance()->PlaySequence(_current);
  const int next = static_cast<int>(_current) + 1;
  _current = next > static_cast<int>(end) ? start : static_cast<HLSequences>(next);
  AnalyticsManager::SendMakeMeSay(_text ? _text->text() : std::string());
}
