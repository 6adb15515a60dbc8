/*
 * Fills one row of the recent pranks list; Set may be called repeatedly to rebind the row, since
 * its single click listener looks up the stored action at tap time.
 */
#include "game/ui/do/UIRecentPrankButton.h"

#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"

void UIRecentPrankButton::Describe(engine::Fields& f) { f("textName", textName)("button", button); }

void UIRecentPrankButton::Set(const std::string& name, std::function<void()> onTap) {
  if (textName) textName->SetText(name);
  _onTap = std::move(onTap);
  if (_listening || !button) return;
  _listening = true;
  button->onClick.AddListener([self = engine::Ref<UIRecentPrankButton>(this)] {
    if (self && self->_onTap) self->_onTap();
  });
}
