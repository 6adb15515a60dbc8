/*
 * Checks a pool that copies a template node, hands copies out and takes them back. InitPool fills
 * the free list, Get takes from its front and moves the copy under the attach node, and
 * ReturnToPool on the copy's PooledObject brings it back under the pooler. Misuse is reported
 * through the log, so the fixture collects those messages and the tests compare them with the
 * exact list expected.
 */
#include "game/utils/ObjectPooler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "game/utils/PooledObject.h"

namespace {

using engine::Node;

class ObjectPoolerTest : public ::testing::Test {
 public:
  ObjectPoolerTest() {
    sub = engine::Debug::OnLogMessage([this](std::string_view m, std::string_view, engine::LogType type) {
      // Keeps warnings, errors and other types apart from plain log lines, so an empty list means
      // that the pool had nothing to complain about.
      if (type != engine::LogType::Log) problems.emplace_back(m);
    });
    poolNode = engine.CreateNode("Pool");
    itemTemplate = engine.CreateNode("Item");
    // The odd scale is there to be undone: a copy must come out at scale 1 and not take over the
    // template's 2.
    itemTemplate->rect().localScale = {2, 2, 2};
    attach = engine.CreateNode("InUse");
    pooler = poolNode->AddComponent<ObjectPooler>();
  }

  engine::Engine engine;
  engine::Subscription sub;
  std::vector<std::string> problems;
  Node* poolNode;
  Node* itemTemplate;
  Node* attach;
  ObjectPooler* pooler;
};

TEST_F(ObjectPoolerTest, HandsOutPreparedCopiesAndMakesMoreWhenDry) {
  pooler->attachToOnGet = attach;
  pooler->InitPool(*itemTemplate, 2);
  ASSERT_EQ(pooler->freeCount(), 2);
  EXPECT_EQ(poolNode->child(0)->name(), "Item(Clone) 1");
  EXPECT_EQ(poolNode->child(1)->name(), "Item(Clone) 2");
  EXPECT_EQ(poolNode->child(0)->rect().localScale, (engine::Vector3{1, 1, 1}));

  Node* a = pooler->Get();
  Node* b = pooler->Get();
  Node* c = pooler->Get();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(a->name(), "Item(Clone) 1") << "the first free copy first";
  // The number is the length of the free list plus one. With the list empty that is 0 + 1, so c
  // has the same name as a, and names do not identify a copy.
  EXPECT_EQ(c->name(), "Item(Clone) 1") << "a dry pool makes one more (numbered by the free list)";
  for (Node* n : {a, b, c}) {
    EXPECT_EQ(n->parent(), attach);
    EXPECT_TRUE(n->GetComponent<PooledObject>()->IsAllocated());
    EXPECT_EQ(n->GetComponent<PooledObject>()->pool(), pooler);
  }
  EXPECT_EQ(pooler->freeCount(), 0);

  b->GetComponent<PooledObject>()->ReturnToPool();
  EXPECT_EQ(b->parent(), poolNode);
  EXPECT_FALSE(b->GetComponent<PooledObject>()->IsAllocated());
  // The returned copy is the only free one, so it is reused and no fourth copy is made.
  EXPECT_EQ(pooler->Get(), b);
  EXPECT_TRUE(problems.empty());
}

TEST_F(ObjectPoolerTest, ACopyFreedTwiceIsLoggedAndLeftAlone) {
  pooler->InitPool(*itemTemplate, 1);
  Node* item = pooler->Get();
  auto* pooled = item->GetComponent<PooledObject>();
  pooled->ReturnToPool();
  // The second return is reported and must not add the copy again; a free count of 2 would let the
  // same node go to two users.
  pooled->ReturnToPool();
  EXPECT_EQ(problems, std::vector<std::string>{"Object Already Freed"});
  EXPECT_EQ(pooler->freeCount(), 1);
  EXPECT_FALSE(pooled->IsAllocated());
}

TEST_F(ObjectPoolerTest, MarkingACopyAllocatedTwiceIsAFault) {
  // The component is put on the node by hand, so the flag can be tested without going through Get.
  auto* pooled = itemTemplate->AddComponent<PooledObject>(pooler);
  EXPECT_TRUE(pooled->SetAllocated(true));
  // The second call returns false and logs, but leaves the copy marked as allocated.
  EXPECT_FALSE(pooled->SetAllocated(true));
  EXPECT_EQ(problems, std::vector<std::string>{"Double allocation"});
  EXPECT_TRUE(pooled->IsAllocated());
}

TEST_F(ObjectPoolerTest, AutoPoolingTakesTheChildrenUnderAHiddenPooler) {
  engine::Node* scenePool = engine.CreateNode("ScenePool");
  // The node is inactive while the pooler is added and autoPoolChildren is set. Activating it
  // afterwards starts the pooling with the option already in place.
  scenePool->SetActive(false);
  for (const char* name : {"A", "B"}) engine.CreateNode(name, scenePool)->SetActive(false);
  auto* auto_ = scenePool->AddComponent<ObjectPooler>();
  auto_->autoPoolChildren = true;
  scenePool->SetActive(true);
  EXPECT_FALSE(scenePool->activeSelf()) << "the pooler hides its node";
  EXPECT_EQ(auto_->freeCount(), 2);
  // The first child serves as the template and is also in the free list: two children give two
  // free copies, and Get hands out A itself.
  EXPECT_EQ(auto_->templateNode(), scenePool->child(0));
  EXPECT_TRUE(scenePool->child(1)->activeSelf()) << "set visible, unseen under the hidden pooler";
  EXPECT_EQ(auto_->Get()->name(), "A");
}

TEST_F(ObjectPoolerTest, APoolerWithoutTemplateHandsOutNothing) {
  pooler->InitPool(3);
  EXPECT_EQ(pooler->Get(), nullptr);
  // Three copies were asked for, yet the missing template is reported once, not once for each
  // copy. The second message belongs to the empty pool.
  EXPECT_EQ(problems, (std::vector<std::string>{"ObjectPooler Pool: the pooler has no template",
                                                "Need more in object pool Pool"}));
}

}  // namespace
