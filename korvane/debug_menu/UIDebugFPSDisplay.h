#pragma once
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Fields;
class Text;
}  // namespace engine

namespace Korvane::Core::DebugMenu {

// Shows the average frame time and rate over the last 30 frames ("16.7 ms (60 fps)"). The
// window always divides by 30: during the first 30 frames the empty slots count as 0.
class UIDebugFPSDisplay : public engine::Component {
  DODA_COMPONENT(UIDebugFPSDisplay)
 public:
  static constexpr int deltaWindowSize = 30;

  engine::Ref<engine::Text> textFPS;

  void Describe(engine::Fields& f) override;
  void Update() override;

  // Adds one frame's unscaled duration (seconds) to the window and refreshes the text.
  void AddSample(float seconds);
  // "{ms:0.0} ms ({fps:0.} fps)" for an average frame time in seconds.
  static std::string Format(float average);

  float deltaAverage() const { return _deltaAverage; }

 private:
  std::array<float, deltaWindowSize> _deltaTimes{};
  int _deltaIndex = 0;
  float _deltaTotal = 0;
  float _deltaAverage = 0;
};

}  // namespace Korvane::Core::DebugMenu
