#include "engine/serialization/EngineComponents.h"

namespace engine {

void RegisterEngineComponents() {}

}  // namespace engine
