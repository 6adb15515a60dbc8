#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/comms/HLSequences.h"

namespace engine {
class Fields;
}

// A button of the Make Me Say sound board: each tap makes the toy play the next clip of its
// own range (start to end, both included), starting over after the last.
class UIMakeMeSayButton : public engine::Component {
  DODA_DESCRIBED_COMPONENT(UIMakeMeSayButton)

 public:
  UIMakeMeSayButton() = default;

  HLSequences start = HLSequences::e_HLS_AlarmSet_01;
  HLSequences end = HLSequences::e_HLS_AlarmSet_01;
  // The button tapped and its label (the label's text names the button in analytics).
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Text> label;

  void Describe(engine::Fields& f) override;
  // First frame: takes the label and starts the range; wires the tap.
  void Start() override;
  // A tap: plays the current clip and moves on.
  void OnTap();

  // The clip the next tap plays.
  HLSequences current() const { return _current; }

 private:
  HLSequences _current = HLSequences::e_HLS_AlarmSet_01;
  engine::Ref<engine::Text> _text;
  bool _started = false;
};
