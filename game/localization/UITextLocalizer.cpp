/*
 * Fills the text widget on its node at Start and again whenever onLocalize fires, through a
 * listener held by a subscription. Without a text widget or a LocalizationManager, Refresh changes
 * nothing.
 */
#include "game/localization/UITextLocalizer.h"

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/serialization/Fields.h"
#include "engine/ui/Text.h"
#include "game/localization/LocalizationManager.h"

void UITextLocalizer::Describe(engine::Fields& f) { f("key", key)("allCaps", allCaps); }

void UITextLocalizer::Start() {
  Refresh();
  const int id = LocalizationManager::onLocalize.AddListener([self = engine::Ref<UITextLocalizer>(this)] {
    if (self) self->Refresh();
  });
  // onLocalize is static and outlives this component, so the listener has to be removed; OnDestroy
  // does that by resetting the subscription.
  _localize = engine::Subscription([id] { LocalizationManager::onLocalize.RemoveListener(id); });
}

void UITextLocalizer::Refresh() {
  auto* text = node().GetComponent<engine::Text>();
  if (!text) return;
  LocalizationManager* localization = LocalizationManager::instance();
  if (!localization) return;
  text->SetText(localization->GetLocalized(key));
  if (allCaps) text->SetText(ToUpper(text->text()));
}

std::string UITextLocalizer::ToUpper(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size(); ++i) {
    auto c = static_cast<unsigned char>(out[i]);
    if (c == '<') {
      // Rich text tags keep their case.
      auto close = out.find('>', i);
      if (close != std::string::npos) i = close;
    } else if (c >= 'a' && c <= 'z') {
      out[i] = static_cast<char>(c - 'a' + 'A');
    } else if (c == 0xC3 && i + 1 < out.size()) {
      // U+00E0..U+00FE (but not U+00F7, the division sign) have their capitals 0x20 below.
      auto next = static_cast<unsigned char>(out[i + 1]);
      // "ü" is the bytes C3 BC and becomes C3 9C, "Ü"; "ß" (C3 9F) lies below the range and stays.
      if (next >= 0xA0 && next <= 0xBE && next != 0xB7) out[i + 1] = static_cast<char>(next - 0x20);
      // Steps over the second byte, which is already handled.
      ++i;
    }
  }
  return out;
}
