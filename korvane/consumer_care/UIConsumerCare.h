#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace engine {
class Fields;
}

namespace Korvane::Core::ConsumerCare {

// The consumer-care screen: a contact text and a back button that hides it.
class UIConsumerCare : public engine::Component {
  DODA_COMPONENT(UIConsumerCare)

 public:
  UIConsumerCare() = default;
  UIConsumerCare(const UIConsumerCare&) = default;

  engine::Ref<engine::Button> buttonBack;
  engine::Ref<engine::Text> textContent;

  void Describe(engine::Fields& f) override;
  // First frame: the back button hides the screen.
  void Start() override;
  // Shows the screen.
  virtual void Show();
  // Hides the screen.
  virtual void Hide();
};

}  // namespace Korvane::Core::ConsumerCare
