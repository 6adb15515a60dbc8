#include "game/AppComposition.h"

#include "engine/core/Engine.h"
#include "game/comms/BLEManager.h"

void AppComposition::Build(engine::Engine& engine) {
  engine.CreateNode("BLEManager")->AddComponent<BLEManager>();
}

void AppComposition::Reset() { BLEManager::created = false; }
