#pragma once
#include "engine/core/Component.h"

namespace Korvane::Core {

// Scene component that starts the platform layer on its first frame
// (KorvaneApplication::Initialize; later starts do nothing).
class GameStartup : public engine::Component {
  DODA_COMPONENT(GameStartup)
 public:
  void Start() override;
};

}  // namespace Korvane::Core
