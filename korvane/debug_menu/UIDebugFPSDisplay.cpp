#include "korvane/debug_menu/UIDebugFPSDisplay.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Time.h"
#include "engine/serialization/FieldTraits.h"
#include "engine/serialization/Fields.h"
#include "engine/ui/Text.h"

namespace Korvane::Core::DebugMenu {

void UIDebugFPSDisplay::Describe(engine::Fields& f) { f("textFPS", textFPS); }

void UIDebugFPSDisplay::Update() { AddSample(engine::Time::unscaledDeltaTime()); }

void UIDebugFPSDisplay::AddSample(float seconds) {
  _deltaTotal -= _deltaTimes[static_cast<std::size_t>(_deltaIndex)];
  _deltaTimes[static_cast<std::size_t>(_deltaIndex)] = seconds;
  _deltaTotal += seconds;
  _deltaAverage = _deltaTotal / static_cast<float>(deltaWindowSize);
  _deltaIndex = (_deltaIndex + 1) % deltaWindowSize;
  if (textFPS) textFPS->SetText(Format(_deltaAverage));
}

std::string UIDebugFPSDisplay::Format(float average) {
  // Halves round away from zero, as the display's number patterns do.
  double ms = std::round(static_cast<double>(average) * 1000.0 * 10.0) / 10.0;
  // A window of zero-length frames has no rate to show.
  double fps = average > 0 ? std::round(1.0 / static_cast<double>(average)) : 0.0;
  return fmt::format("{:.1f} ms ({:.0f} fps)", ms, fps);
}

}  // namespace Korvane::Core::DebugMenu
