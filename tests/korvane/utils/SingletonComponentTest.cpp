/*
 * Covers components of which one at a time is the reachable instance. The slot is filled either by
 * instance(), which makes a node at the top of the active scene when no live component exists, or
 * by adding or cloning a component, where the newest wins and the older one lives on. Destruction
 * is deferred, so tests run a frame before they expect the slot to be empty. The fixture provides
 * a running engine; the last test does without one on purpose.
 */
#include "korvane/utils/SingletonComponent.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "tests/korvane/utils/LogCapture.h"

namespace {

class Manager : public Korvane::Utils::SingletonComponent<Manager> {
  DODA_COMPONENT(Manager)
 public:
  Manager() = default;
  // Lets a test repeat the hook on a component that already holds the slot.
  void RunCreationHookAgain() { Awake(); }
};

// A subclass with creation work of its own, run after the base hook.
class Localizer : public Korvane::Utils::SingletonComponent<Localizer> {
  DODA_COMPONENT(Localizer)
 public:
  void Awake() override {
    SingletonComponent::Awake();
    ++awakes;
    // Sampled after the base hook, so it records what a subclass sees when its own work starts.
    wasInstanceAtAwake = IsInstance();
  }
  int awakes = 0;
  bool wasInstanceAtAwake = false;
};

class SingletonComponentTest : public ::testing::Test {
 protected:
  // Looks at direct children of the scene root and no deeper; each name match adds 1.
  int TopNodesNamed(std::string_view name) {
    int n = 0;
    engine::Node& root = engine.activeScene().root();
    for (std::size_t i = 0; i < root.childCount(); ++i) n += root.child(i)->name() == name;
    return n;
  }
  // Declared before the log, so the engine outlives the listener, and lines logged while the
  // engine is being built are not captured.
  engine::Engine engine;
  LogCapture log;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(SingletonComponentTest, InstanceMakesANodeNamedAfterTheTypeAtTheTopOfTheActiveScene) {
  EXPECT_FALSE(Manager::HasInstance());
  Manager* m = Manager::instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->node().name(), "Manager");
  EXPECT_EQ(m->node().parent(), &engine.activeScene().root());
  EXPECT_TRUE(Manager::HasInstance());
  EXPECT_EQ(Manager::instance(), m);
  EXPECT_EQ(TopNodesNamed("Manager"), 1);
  EXPECT_TRUE(log.errors.empty());
}

TEST_F(SingletonComponentTest, DestroyedNodeEmptiesTheSlotAndTheNextAccessMakesAFreshNode) {
  Manager* m = Manager::instance();
  engine.Destroy(&m->node());
  EXPECT_TRUE(Manager::HasInstance()) << "destroy is deferred to the end of the frame";
  // The deferred destroy happens in this frame; m dangles from here on and must not be used.
  engine.RunFrame();
  EXPECT_FALSE(Manager::HasInstance());
  Manager* fresh = Manager::instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->node().name(), "Manager");
  EXPECT_EQ(TopNodesNamed("Manager"), 1);
  EXPECT_TRUE(log.errors.empty());
}

TEST_F(SingletonComponentTest, DestroyedComponentEmptiesTheSlot) {
  Manager* m = engine.CreateNode("Holder")->AddComponent<Manager>();
  // Destroys the component and not its node, so the slot has to follow the component's own
  // lifetime.
  engine.Destroy(m);
  engine.RunFrame();
  EXPECT_FALSE(Manager::HasInstance());
}

TEST_F(SingletonComponentTest, SecondLiveComponentLogsOnceAndTakesOver) {
  Manager* a = engine.CreateNode("A")->AddComponent<Manager>();
  Manager* b = engine.CreateNode("B")->AddComponent<Manager>();
  EXPECT_EQ(log.errors, Lines{"Singleton already exists"});
  EXPECT_EQ(Manager::instance(), b);
  // A raw pointer could not tell whether the component still exists; this reference tests false
  // once it is destroyed. The frame gives a deferred destroy the chance to happen.
  engine::Ref<Manager> older(a);
  engine.RunFrame();
  ASSERT_TRUE(older) << "the older component is not destroyed";
  EXPECT_TRUE(older->isActiveAndEnabled()) << "nor disabled";
}

TEST_F(SingletonComponentTest, RunningTheCreationHookTwiceLogsNothing) {
  Manager* a = engine.CreateNode("A")->AddComponent<Manager>();
  // The hook must tell a repeat on the same component from a second live one, or this would log
  // the duplicate error.
  a->RunCreationHookAgain();
  EXPECT_TRUE(log.errors.empty());
  EXPECT_EQ(Manager::instance(), a);
}

TEST_F(SingletonComponentTest, ComponentOnAnInactiveNodeIsTheInstanceBeforeItsNodeIsShown) {
  engine::Node* screen = engine.CreateNode("Screen");
  screen->SetActive(false);
  Localizer* l = screen->AddComponent<Localizer>();
  // The hook waits for the node to become active, so the slot cannot depend on it: otherwise
  // instance() would find nothing and make a second node.
  EXPECT_EQ(l->awakes, 0);
  EXPECT_TRUE(Localizer::HasInstance());
  EXPECT_EQ(Localizer::instance(), l);
  EXPECT_EQ(TopNodesNamed("Localizer"), 0) << "no second one was made";
  screen->SetActive(true);
  EXPECT_EQ(l->awakes, 1);
  EXPECT_TRUE(l->wasInstanceAtAwake);
  EXPECT_TRUE(log.errors.empty());
}

TEST_F(SingletonComponentTest, SubclassHookSeesWhetherItBecameTheInstance) {
  Localizer* first = engine.CreateNode("First")->AddComponent<Localizer>();
  Localizer* second = engine.CreateNode("Second")->AddComponent<Localizer>();
  EXPECT_TRUE(first->wasInstanceAtAwake);
  EXPECT_TRUE(second->wasInstanceAtAwake) << "the newest component wins";
  EXPECT_FALSE(first->IsInstance());
  EXPECT_EQ(log.errors, Lines{"Singleton already exists"});
}

TEST_F(SingletonComponentTest, InstantiatedCopyTakesOver) {
  Manager* original = Manager::instance();
  // Cloning the node clones its component, which claims the slot just as an added one does.
  engine::Node* copy = engine.Instantiate(original->node());
  Manager* cloned = copy->GetComponent<Manager>();
  ASSERT_NE(cloned, nullptr);
  EXPECT_NE(cloned, original);
  EXPECT_EQ(Manager::instance(), cloned);
  EXPECT_EQ(log.errors, Lines{"Singleton already exists"});
}

TEST(SingletonComponentWithoutEngineTest, InstanceIsNullWithAnErrorLine) {
  // With an engine still running, instance() could create a component, so the test stops here
  // unless there is none.
  ASSERT_EQ(engine::Engine::current(), nullptr);
  LogCapture log;
  EXPECT_EQ(Manager::instance(), nullptr);
  EXPECT_EQ(log.errors, Lines{"Manager.instance needs a running engine"});
}
