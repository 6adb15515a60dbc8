#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class ObjectPooler;

// Marks a node as a copy handed out by an ObjectPooler, and takes it back there.
class PooledObject : public engine::Component {
  DODA_COMPONENT(PooledObject)
 public:
  PooledObject() = default;
  explicit PooledObject(ObjectPooler* pool);
  // A copy belongs to the same pool but is not handed out.
  PooledObject(const PooledObject& other);

  // Marks the object handed out or free; setting the state it already has is a fault
  // ("Double allocation", logged as an exception) and returns false, changing nothing.
  bool SetAllocated(bool allocated);
  bool IsAllocated() const { return m_Allocated; }
  // Gives the object back to its pool (nothing without one).
  virtual void ReturnToPool();
  // The pool the object goes back to.
  void SetPool(ObjectPooler* pool);
  ObjectPooler* pool() const;

 private:
  engine::Ref<ObjectPooler> m_Pool;
  bool m_Allocated = false;
};
