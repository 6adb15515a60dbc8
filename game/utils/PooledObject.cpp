/*
 * Ties a pooled copy to its pooler and tracks whether it is out, so a repeated change of state is
 * refused.
 */
#include "game/utils/PooledObject.h"

#include "engine/core/Debug.h"
#include "game/utils/ObjectPooler.h"

PooledObject::PooledObject(ObjectPooler* pool) : m_Pool(pool) {}

PooledObject::PooledObject(const PooledObject& other) : Component(other), m_Pool(other.m_Pool) {}

bool PooledObject::SetAllocated(bool allocated) {
  if (allocated == m_Allocated) {
    engine::Debug::LogException("Double allocation");
    return false;
  }
  m_Allocated = allocated;
  return true;
}

// The flag is not touched here; only SetAllocated changes it in this class.
void PooledObject::ReturnToPool() {
  if (ObjectPooler* pool = m_Pool.get()) pool->ReturnToPool(this);
}

void PooledObject::SetPool(ObjectPooler* pool) { m_Pool = pool; }

ObjectPooler* PooledObject::pool() const { return m_Pool.get(); }
