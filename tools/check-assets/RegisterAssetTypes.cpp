#include "tools/check-assets/RegisterAssetTypes.h"

#include "engine/serialization/EngineComponents.h"
#include "game/GameStateTypes.h"

// A layer with component or record types adds its registration call here (and links its
// library to check-assets in tools/CMakeLists.txt).
void RegisterAssetTypes() {
  engine::RegisterEngineComponents();
  RegisterGameStateTypes();
}
