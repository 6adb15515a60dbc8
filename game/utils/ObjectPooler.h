#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Fields;
class Node;
}  // namespace engine

class PooledObject;

// A pool of prepared copies of a template node: Get hands one out (making one more when the
// pool is dry), ReturnToPool takes it back under the pooler's node. Copies are never destroyed.
class ObjectPooler : public engine::Component {
  DODA_DESCRIBED_COMPONENT(ObjectPooler)
 public:
  ObjectPooler() = default;

  // Pool the node's children when created (set in the scene).
  bool autoPoolChildren = false;
  // Where handed-out copies are moved (optional, set in the scene).
  engine::Ref<engine::Node> attachToOnGet;

  // Hides the pooler's node and makes its children the free copies; the first is the template.
  void AutoPoolChildren();
  // Uses `templateNode` as the template and makes `initialSize` copies.
  void InitPool(engine::Node& templateNode, int initialSize);
  // Makes `initialSize` copies of the template.
  void InitPool(int initialSize);
  // A free copy, marked handed out (not shown here); nullptr when none can be made.
  engine::Node* Get();
  // Takes a copy back; a copy that is free already is logged ("Object Already Freed") and left alone.
  void ReturnToPool(PooledObject* obj);

  int freeCount() const { return static_cast<int>(_pooledObjects.size()); }
  engine::Node* templateNode() const { return _template.get(); }

  void Describe(engine::Fields& f) override;
  void Awake() override;

 private:
  void Init();
  PooledObject* MakeCopy();

  std::vector<engine::Ref<PooledObject>> _pooledObjects;
  engine::Ref<engine::Node> _template;
  engine::Ref<engine::Node> _parentTransform;
  bool _hasInit = false;
};
