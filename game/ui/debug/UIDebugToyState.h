#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace engine {
class Fields;
}

// A small panel of the debug screen that shows the connected toy's address.
class UIDebugToyState : public engine::Component {
  DODA_DESCRIBED_COMPONENT(UIDebugToyState)

 public:
  UIDebugToyState() = default;

  engine::Ref<engine::Text> deviceAddress;

  void Describe(engine::Fields& f) override;
  // Every showing: the address as the link knows it now.
  void OnEnable() override;
};
