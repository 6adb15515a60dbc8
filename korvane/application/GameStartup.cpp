/*
 * Starts the application by initializing the shared KorvaneApplication from this component's
 * Start.
 */
#include "korvane/application/GameStartup.h"

#include "korvane/application/KorvaneApplication.h"

namespace Korvane::Core {

void GameStartup::Start() { KorvaneApplication::instance().Initialize(); }

}  // namespace Korvane::Core
