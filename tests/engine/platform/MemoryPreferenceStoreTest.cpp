#include "engine/platform/MemoryPreferenceStore.h"

#include "tests/engine/platform/PreferenceStoreContract.h"

namespace {

struct MemoryStoreEnv {
  engine::IPreferenceStore& store() { return memory; }
  // Memory has nothing to reopen: the values simply stay.
  void Reopen() {}
  engine::MemoryPreferenceStore memory;
};

using MemoryStoreKinds = ::testing::Types<MemoryStoreEnv>;
INSTANTIATE_TYPED_TEST_SUITE_P(Memory, PreferenceStoreContract, MemoryStoreKinds);

}  // namespace
