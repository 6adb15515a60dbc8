#include "game/korvane/KorvaneGameComponents.h"

#include "engine/serialization/ComponentRegistry.h"
#include "game/korvane/AnalyticsManager.h"
#include "game/localization/LocalizationManager.h"
#include "korvane/core/UIPolicyWebView.h"

void RegisterKorvaneGameComponents() {
  engine::ComponentRegistry::Register<AnalyticsManager>();
  // The legal pages reload when the display language changes.
  Korvane::Core::UIPolicyWebView::SetLocalizationEvent(&LocalizationManager::onLocalize);
}
