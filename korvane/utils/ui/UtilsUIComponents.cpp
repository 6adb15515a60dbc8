/*
 * Enters the fader, the text sizer, the wheel entry and the wheel in the engine's component
 * registry by type, in one call. Another component of this layer would need its own line here.
 */
#include "korvane/utils/ui/UtilsUIComponents.h"

#include "engine/serialization/ComponentRegistry.h"
#include "korvane/utils/ui/UIAlphaFader.h"
#include "korvane/utils/ui/UIParentalControlWheel.h"
#include "korvane/utils/ui/UITextAutoSizer.h"
#include "korvane/utils/ui/UIWheelEntryMarker.h"

namespace Korvane::Utils::UI {

void RegisterUtilsUIComponents() {
  engine::ComponentRegistry::Register<UIAlphaFader>();
  engine::ComponentRegistry::Register<UITextAutoSizer>();
  engine::ComponentRegistry::Register<Core::AgeVerification::UIWheelEntryMarker>();
  engine::ComponentRegistry::Register<Core::AgeVerification::UIParentalControlWheel>();
}

}  // namespace Korvane::Utils::UI
