/*
 * Shows and hides the contact screen by switching its own node on and off, with the back button
 * wired to Hide in Start.
 */
#include "korvane/consumer_care/UIConsumerCare.h"

#include "engine/core/Node.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"

namespace Korvane::Core::ConsumerCare {

void UIConsumerCare::Describe(engine::Fields& f) { f("buttonBack", buttonBack)("textContent", textContent); }

void UIConsumerCare::Start() {
  // The listener holds a Ref and tests it, so a click after this component is gone does nothing.
  if (buttonBack) buttonBack->onClick.AddListener([self = engine::Ref<UIConsumerCare>(this)] {
    if (self) self->Hide();
  });
}

void UIConsumerCare::Show() { node().SetActive(true); }

void UIConsumerCare::Hide() { node().SetActive(false); }

}  // namespace Korvane::Core::ConsumerCare
