#pragma once
#include <memory>
#include <string>

#include "engine/core/Node.h"

namespace engine {

// A loaded scene: a hidden, always active root whose children are the scene's top nodes.
class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  // The hidden root; its children are the scene's top nodes.
  Node& root() { return *root_; }
  const Node& root() const { return *root_; }
  // A node by path from the top ("Canvas/Home/Main").
  Node* Find(std::string_view path) const { return root_->Find(path); }

 private:
  std::string name_;
  std::unique_ptr<Node> root_;
};

}  // namespace engine
