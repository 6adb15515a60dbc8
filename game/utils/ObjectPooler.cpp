/*
 * Keeps a first-in, first-out list of the free copies only. Init takes effect once, from Awake or
 * the first InitPool, and may fill the list from the node's children. Get takes from the front,
 * making a copy when the list is empty, and ReturnToPool appends at the back; the PooledObject
 * flag guards both moves.
 */
#include "game/utils/ObjectPooler.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/serialization/FieldTraits.h"
#include "engine/serialization/Fields.h"
#include "game/utils/PooledObject.h"

namespace {

// Reuses a component the node already has, since a second one would keep its own allocated flag.
PooledObject* PooledOn(engine::Node& node) {
  auto* pooled = node.GetComponent<PooledObject>();
  return pooled ? pooled : node.AddComponent<PooledObject>();
}

}  // namespace

void ObjectPooler::Describe(engine::Fields& f) { f("autoPoolChildren", autoPoolChildren)("attachToOnGet", attachToOnGet); }

void ObjectPooler::Awake() { Init(); }

void ObjectPooler::Init() {
  if (_hasInit) return;
  _hasInit = true;
  if (autoPoolChildren) AutoPoolChildren();
  _parentTransform = &node();
}

void ObjectPooler::AutoPoolChildren() {
  node().SetActive(false);
  for (std::size_t i = 0; i < node().childCount(); ++i) {
    engine::Node* child = node().child(i);
    PooledObject* pooled = PooledOn(*child);
    pooled->SetPool(this);
    _pooledObjects.emplace_back(pooled);
    // Unseen under the hidden pooler; shown wherever it is handed out.
    child->SetActive(true);
  }
  // The first child is also a free copy, so it may be in use when MakeCopy clones it; the clone's
  // PooledObject still starts free.
  if (!_pooledObjects.empty()) _template = &_pooledObjects.front()->node();
}

void ObjectPooler::InitPool(engine::Node& templateNode, int initialSize) {
  _parentTransform = &node();
  _template = &templateNode;
  InitPool(initialSize);
}

void ObjectPooler::InitPool(int initialSize) {
  Init();
  // Adds to what is already there: asking for 3 twice makes 6 copies. Zero or less makes none.
  for (int i = 0; i < initialSize; ++i) {
    if (!MakeCopy()) return;
  }
}

PooledObject* ObjectPooler::MakeCopy() {
  engine::Engine* eng = engine::Engine::current();
  DODA_FAIL_COND_V_MSG(!_template || !eng, nullptr,
                       fmt::format("ObjectPooler {}: the pooler has no template", node().name()));
  engine::Node* copy = eng->Instantiate(*_template, &node());
  PooledObject* pooled = PooledOn(*copy);
  pooled->SetPool(this);
  _pooledObjects.emplace_back(pooled);
  // The number is the free count after the append, so names can repeat: a copy made for an empty
  // pool gets 1.
  copy->SetName(fmt::format("{} {}", copy->name(), _pooledObjects.size()));
  copy->rect().localScale = {1, 1, 1};
  return pooled;
}

engine::Node* ObjectPooler::Get() {
  // Copies destroyed by someone else are no longer free.
  std::erase_if(_pooledObjects, [](const engine::Ref<PooledObject>& p) { return !p; });
  if (_pooledObjects.empty()) {
    DODA_FAIL_COND_V_MSG(!_template, nullptr, "Need more in object pool " + node().name());
    if (!MakeCopy()) return nullptr;
  }
  PooledObject* obj = _pooledObjects.front().get();
  // Marked before it leaves the list, so a refusal keeps the list unchanged.
  if (!obj->SetAllocated(true)) return nullptr;
  _pooledObjects.erase(_pooledObjects.begin());
  if (attachToOnGet) obj->node().SetParent(attachToOnGet.get());
  return &obj->node();
}

void ObjectPooler::ReturnToPool(PooledObject* obj) {
  if (!obj) return;
  auto found = std::find_if(_pooledObjects.begin(), _pooledObjects.end(),
                            [obj](const engine::Ref<PooledObject>& p) { return p.get() == obj; });
  DODA_FAIL_COND_MSG(found != _pooledObjects.end(), "Object Already Freed");
  if (!obj->SetAllocated(false)) return;
  _pooledObjects.emplace_back(obj);
  if (engine::Node* home = _parentTransform.get()) obj->node().SetParent(home);
}
