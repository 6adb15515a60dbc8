#pragma once
#include <string>

namespace engine {

// Progress of an asynchronous scene load, polled by the loading screen.
struct SceneLoad {
  std::string sceneName;
  float progress = 0;
  bool isDone = false;
  // When false the load waits at 0.9 until it is set.
  bool allowSceneActivation = true;
};

}  // namespace engine
