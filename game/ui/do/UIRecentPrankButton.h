#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace engine {
class Fields;
}

// One entry of the Make Me Do screen's recent pranks list: the prank's name on a button.
class UIRecentPrankButton : public engine::Component {
  DODA_DESCRIBED_COMPONENT(UIRecentPrankButton)

 public:
  UIRecentPrankButton() = default;

  // The prank's name.
  engine::Ref<engine::Text> textName;
  // The tappable row.
  engine::Ref<engine::Button> button;

  void Describe(engine::Fields& f) override;
  // Shows a prank's name and makes a tap call `onTap`.
  void Set(const std::string& name, std::function<void()> onTap);

 private:
  std::function<void()> _onTap;
  bool _listening = false;
};
