#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace engine {
class Fields;
}

namespace Korvane::Core::ConsumerCare {

// The consumer-care screen: a contact text, the support team's mail address on a button that
// opens the user's mail program with a mail to it, and a back button that hides the screen.
class UIConsumerCare : public engine::Component {
  DODA_COMPONENT(UIConsumerCare)

 public:
  UIConsumerCare() = default;
  UIConsumerCare(const UIConsumerCare&) = default;

  engine::Ref<engine::Button> buttonBack;
  engine::Ref<engine::Text> textContent;
  // Optional: opens a new mail to the support address; its label `textEmail` shows the address.
  engine::Ref<engine::Button> buttonEmail;
  engine::Ref<engine::Text> textEmail;

  void Describe(engine::Fields& f) override;
  // First frame: the back button hides the screen, the mail button writes to support.
  void Start() override;
  // Shows the screen with the support address in use.
  virtual void Show();
  // Hides the screen.
  virtual void Hide();
};

}  // namespace Korvane::Core::ConsumerCare
