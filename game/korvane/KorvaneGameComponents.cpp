#include "game/korvane/KorvaneGameComponents.h"

#include "engine/serialization/ComponentRegistry.h"
#include "game/korvane/AnalyticsManager.h"
#include "game/korvane/BuildValues.h"
#include "game/localization/LocalizationManager.h"
#include "korvane/core/UIPolicyWebView.h"
#include "korvane/debug_menu/UIDebugMenu.h"

void RegisterKorvaneGameComponents() {
  engine::ComponentRegistry::Register<AnalyticsManager>();
  // The legal pages reload when the display language changes.
  Korvane::Core::UIPolicyWebView::SetLocalizationEvent(&LocalizationManager::onLocalize);
  // The platform layer's debug menu shows this build's stamp.
  Korvane::Core::DebugMenu::UIDebugMenu::SetBuildVersion(BuildValues::BUILD_VERSION);
  Korvane::Core::DebugMenu::UIDebugMenu::SetAppVersion(BuildValues::VersionLine());
}
