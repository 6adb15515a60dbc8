/*
 * Creates the scene's root, activated directly here, and links it back to the scene.
 */
#include "engine/core/Scene.h"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)), root_(std::make_unique<Node>(name_)) {
  root_->sceneOfRoot_ = this;
  root_->activeInHierarchy_ = true;
  root_->MarkChanged();
}

Scene::~Scene() = default;

}  // namespace engine
