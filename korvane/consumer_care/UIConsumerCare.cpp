#include "korvane/consumer_care/UIConsumerCare.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "korvane/core/AppAddresses.h"

namespace Korvane::Core::ConsumerCare {

void UIConsumerCare::Describe(engine::Fields& f) {
  f("buttonBack", buttonBack)("textContent", textContent)("buttonEmail", buttonEmail)("textEmail", textEmail);
}

void UIConsumerCare::Start() {
  if (buttonBack) buttonBack->onClick.AddListener([self = engine::Ref<UIConsumerCare>(this)] {
    if (self) self->Hide();
  });
  if (buttonEmail) buttonEmail->onClick.AddListener([self = engine::Ref<UIConsumerCare>(this)] {
    // The desktop's opener hands a mailto address to the user's mail program.
    const std::string address = "mailto:" + AppAddresses::Current().supportEmail;
    // The app's message about an address that is not set up shows below this page's canvas.
    if (self && AppAddresses::IsPlaceholder(address)) self->Hide();
    AppAddresses::Open(address);
  });
}

void UIConsumerCare::Show() {
  if (textEmail) textEmail->SetText(AppAddresses::Current().supportEmail);
  node().SetActive(true);
}

void UIConsumerCare::Hide() { node().SetActive(false); }

}  // namespace Korvane::Core::ConsumerCare
