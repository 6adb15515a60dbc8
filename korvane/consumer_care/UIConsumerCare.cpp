#include "korvane/consumer_care/UIConsumerCare.h"

#include "engine/core/Node.h"
#include "engine/devices/Devices.h"
#include "engine/devices/IUrlOpener.h"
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
  if (buttonEmail) buttonEmail->onClick.AddListener([] {
    // The desktop's opener hands a mailto address to the user's mail program.
    engine::Devices::urlOpener()->OpenURL("mailto:" + AppAddresses::Current().supportEmail);
  });
}

void UIConsumerCare::Show() {
  if (textEmail) textEmail->SetText(AppAddresses::Current().supportEmail);
  node().SetActive(true);
}

void UIConsumerCare::Hide() { node().SetActive(false); }

}  // namespace Korvane::Core::ConsumerCare
