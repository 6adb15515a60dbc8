#include "korvane/core/KorvaneComponents.h"

#include "engine/serialization/ComponentRegistry.h"
#include "korvane/application/GameStartup.h"

namespace Korvane::Core {

void RegisterKorvaneComponents() { engine::ComponentRegistry::Register<GameStartup>(); }

}  // namespace Korvane::Core
