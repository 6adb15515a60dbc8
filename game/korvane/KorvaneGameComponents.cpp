#include "game/korvane/KorvaneGameComponents.h"

#include "engine/serialization/ComponentRegistry.h"
#include "game/korvane/AnalyticsManager.h"

void RegisterKorvaneGameComponents() { engine::ComponentRegistry::Register<AnalyticsManager>(); }
