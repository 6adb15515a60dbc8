#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "game/comms/HLSequences.h"

namespace engine {
class Fields;
}

// Makes the toy play a clip when the button on its node is clicked: the next of `sequences`
// on each click, round and round (the kissing-time screen's lips).
class UIToySequenceButton : public engine::Component {
  DODA_DESCRIBED_COMPONENT(UIToySequenceButton)

 public:
  UIToySequenceButton() = default;

  std::vector<HLSequences> sequences;

  void Describe(engine::Fields& f) override;
  // First frame: the click action.
  void Start() override;

  // The clip the next click plays (its index in sequences).
  int next() const { return _next; }

 private:
  int _next = 0;
};
