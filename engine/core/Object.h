#pragma once
#include <memory>

namespace engine {

// Base of everything that lives in the scene (nodes, components). It carries a liveness token
// so that `Ref<T>` can tell whether the object still exists; copies get a token of their own.
class Object {
 public:
  Object() : alive_(std::make_shared<char>(0)) {}
  Object(const Object&) : alive_(std::make_shared<char>(0)) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() = default;

  // A token that expires when this object is destroyed.
  std::weak_ptr<const void> liveness() const { return alive_; }

 private:
  std::shared_ptr<char> alive_;
};

}  // namespace engine
