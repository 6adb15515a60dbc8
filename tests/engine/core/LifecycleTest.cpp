/*
 * Pins down when the engine calls a component's callbacks, and how activation, lookup, references,
 * cloning, scene changes and exceptions behave around them. A recording component appends its tag
 * and the callback's name to one shared list; a test changes the tree, runs frames and compares
 * the list with the calls it expects. Taking the list also empties it, so each comparison covers
 * only what happened since the previous one. The exception tests read the log through a Debug
 * subscription instead.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Awaitables.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"

using namespace engine;

namespace {

// One list for all recorders, so that calls of different components keep their relative order.
std::vector<std::string> g_calls;

class Recorder : public Component {
  DODA_COMPONENT(Recorder)
 public:
  explicit Recorder(std::string t = "R") : tag(std::move(t)) {}
  std::string tag;
  void Awake() override { g_calls.push_back(tag + ".Awake"); }
  void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
  void Start() override { g_calls.push_back(tag + ".Start"); }
  void Update() override { g_calls.push_back(tag + ".Update"); }
  void LateUpdate() override { g_calls.push_back(tag + ".LateUpdate"); }
  void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
  void OnApplicationFocus(bool f) override { g_calls.push_back(tag + (f ? ".Focus(on)" : ".Focus(off)")); }
  void OnApplicationPause(bool p) override { g_calls.push_back(tag + (p ? ".Pause(on)" : ".Pause(off)")); }
};

Recorder* AddRecorder(Node* n, std::string tag) { return n->AddComponent<Recorder>(std::move(tag)); }

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  // Moves the calls out and leaves an empty list behind; a bare call is used to drop the calls of
  // the setup.
  std::vector<std::string> Take() { return std::exchange(g_calls, {}); }
  Engine engine;
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(LifecycleTest, OrderOverTheLifeOfAComponent) {
  Node* n = engine.CreateNode("A");
  AddRecorder(n, "A");
  // Awake and OnEnable run inside AddComponent, before any frame; Start waits for the first frame
  // and comes just ahead of the first Update.
  EXPECT_EQ(Take(), (Calls{"A.Awake", "A.OnEnable"}));
  engine.RunFrame();
  EXPECT_EQ(Take(), (Calls{"A.Start", "A.Update", "A.LateUpdate"}));
  engine.RunFrame();
  EXPECT_EQ(Take(), (Calls{"A.Update", "A.LateUpdate"}));
  n->SetActive(false);
  EXPECT_EQ(Take(), (Calls{"A.OnDisable"}));
  engine.RunFrame();
  EXPECT_TRUE(Take().empty());
  n->SetActive(true);
  // Showing the node again repeats OnEnable but not Awake, and the later frame shows that Start is
  // not repeated either.
  EXPECT_EQ(Take(), (Calls{"A.OnEnable"}));
  engine.Destroy(n);
  EXPECT_TRUE(Take().empty()) << "destroy is deferred to the end of the frame";
  engine.RunFrame();
  // The node still gets its whole last frame: destruction follows LateUpdate, with OnDisable ahead
  // of OnDestroy.
  EXPECT_EQ(Take(), (Calls{"A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
  EXPECT_EQ(engine.Find("A"), nullptr);
}

TEST_F(LifecycleTest, ComponentOnInactiveNodeSleepsUntilShown) {
  Node* parent = engine.CreateNode("P");
  parent->SetActive(false);
  Node* child = parent->CreateChild("C");
  // The child's own flag stays true, yet the hidden parent holds back even Awake, which comes only
  // when the parent is shown.
  AddRecorder(child, "C");
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  engine.RunFrame();
  EXPECT_TRUE(Take().empty());
  parent->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"C.Awake", "C.OnEnable"}));
  engine.RunFrame();
  EXPECT_EQ(Take(), (Calls{"C.Start", "C.Update", "C.LateUpdate"}));
}

TEST_F(LifecycleTest, EnabledFlagGatesUpdateAndStart) {
  Node* n = engine.CreateNode("A");
  Recorder* r = AddRecorder(n, "A");
  r->SetEnabled(false);
  // The component was already awake and enabled when it was added, so switching it off adds an
  // OnDisable at once.
  EXPECT_EQ(Take(), (Calls{"A.Awake", "A.OnEnable", "A.OnDisable"}));
  engine.RunFrame();
  EXPECT_TRUE(Take().empty()) << "a disabled component is not started";
  r->SetEnabled(true);
  engine.RunFrame();
  // The Start that was held back is made up for in the first frame after enabling, before that
  // frame's Update.
  EXPECT_EQ(Take(), (Calls{"A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, UpdatesRunInTreeOrder) {
  Node* a = engine.CreateNode("A");
  Node* b = engine.CreateNode("B");
  Node* a1 = a->CreateChild("A1");
  // Added in the order B, A1, A, so that the expected order can only come from the tree: a parent,
  // then its children, then the next sibling.
  AddRecorder(b, "B");
  AddRecorder(a1, "A1");
  AddRecorder(a, "A");
  engine.RunFrame();
  // Drops the first frame, whose Start calls would otherwise mix with the updates.
  Take();
  engine.RunFrame();
  // Every Update is done before the first LateUpdate.
  EXPECT_EQ(Take(), (Calls{"A.Update", "A1.Update", "B.Update", "A.LateUpdate", "A1.LateUpdate", "B.LateUpdate"}));
  // Index 0 puts B ahead of A under the root, and the next frame already follows the new order.
  b->SetSiblingIndex(0);
  engine.RunFrame();
  EXPECT_EQ(Take()[0], "B.Update");
}

TEST_F(LifecycleTest, FocusAndPauseReachActiveComponents) {
  Node* a = engine.CreateNode("A");
  Node* b = engine.CreateNode("B");
  AddRecorder(a, "A");
  AddRecorder(b, "B");
  b->SetActive(false);
  engine.RunFrame();
  Take();
  engine.SetFocus(false);
  engine.SetPause(true);
  EXPECT_TRUE(Take().empty()) << "delivered in the host-event phase";
  engine.RunFrame();
  // Both notices come before Update in the next frame, in the order they were set; B, being
  // inactive, gets neither.
  EXPECT_EQ(Take(), (Calls{"A.Focus(off)", "A.Pause(on)", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, ReparentingFollowsTheNewParentsActivation) {
  Node* hidden = engine.CreateNode("Hidden");
  hidden->SetActive(false);
  Node* n = engine.CreateNode("N");
  AddRecorder(n, "N");
  Take();
  n->SetParent(hidden);
  // Moving under a hidden parent disables the component immediately, without waiting for a frame.
  EXPECT_EQ(Take(), (Calls{"N.OnDisable"}));
  EXPECT_EQ(engine.Find("Hidden/N"), n);
  EXPECT_EQ(n->path(), "Hidden/N");
  n->SetParent(hidden);  // no change
  hidden->SetParent(n);  // a cycle is refused
  // N already sits under Hidden, so the refused call leaves Hidden where it was, directly under
  // the scene's root.
  EXPECT_EQ(hidden->parent(), &engine.activeScene().root());
}

TEST_F(LifecycleTest, LookupByPathAndName) {
  Node* home = engine.CreateNode("Home");
  Node* main = home->CreateChild("Main");
  Node* button = main->CreateChild("ButtonSay");
  // A path given to the engine starts at the scene's root and one given to a node starts below
  // that node, while FindByName takes a bare name at any depth.
  EXPECT_EQ(engine.Find("Home/Main/ButtonSay"), button);
  EXPECT_EQ(home->Find("Main/ButtonSay"), button);
  EXPECT_EQ(engine.Find("Home/Nope"), nullptr);
  EXPECT_EQ(engine.FindByName("ButtonSay"), button);
  EXPECT_EQ(engine.FindByName("Nope"), nullptr);
}

TEST_F(LifecycleTest, RefReadsNullOnceTheObjectIsGone) {
  Node* n = engine.CreateNode("A");
  Recorder* r = AddRecorder(n, "A");
  Ref<Node> nodeRef(n);
  Ref<Component> compRef(r);
  engine.Destroy(r);
  // The frame is needed because destruction is deferred; only after it does the reference read
  // null. Removing a component leaves its node alive, so nodeRef still holds.
  engine.RunFrame();
  EXPECT_FALSE(compRef);
  EXPECT_TRUE(nodeRef);
  EXPECT_EQ(n->GetComponent<Recorder>(), nullptr);
  engine.Destroy(n);
  engine.RunFrame();
  EXPECT_FALSE(nodeRef);
}

TEST_F(LifecycleTest, InstantiateCopiesASubtreeAndWakesTheCopy) {
  Node* original = engine.CreateNode("Panel");
  original->rect().anchoredPosition = {10, 20};
  Node* label = original->CreateChild("Label");
  AddRecorder(label, "copy");
  // An inactive grandchild shows that the copy takes over each node's own flag and not just the
  // names and structure.
  label->CreateChild("Inactive")->SetActive(false);
  // Drops the original's calls, so the ones compared at the end can only come from the copy.
  Take();
  Node* copy = engine.Instantiate(*original);
  EXPECT_EQ(copy->name(), "Panel(Clone)");
  EXPECT_EQ(copy->rect().anchoredPosition, (Vector2{10, 20}));
  ASSERT_NE(copy->Find("Label"), nullptr);
  EXPECT_NE(copy->Find("Label"), label);
  EXPECT_FALSE(copy->Find("Label/Inactive")->activeSelf());
  auto* rc = copy->Find("Label")->GetComponent<Recorder>();
  ASSERT_NE(rc, nullptr);
  // The tag was passed to the constructor, so finding it here shows that the component's state is
  // copied too. The copy gets an Awake and OnEnable of its own, without a frame.
  EXPECT_EQ(rc->tag, "copy");
  EXPECT_EQ(Take(), (Calls{"copy.Awake", "copy.OnEnable"}));
}

TEST_F(LifecycleTest, SceneSwitchKeepsSurvivingNodesOnly) {
  engine.RegisterScene("Splash", [](Scene& s) { AddRecorder(s.root().CreateChild("Logo"), "Logo"); });
  engine.RegisterScene("Main", [](Scene& s) { AddRecorder(s.root().CreateChild("Home"), "Home"); });
  EXPECT_TRUE(engine.LoadScene("Splash"));
  engine.RunFrame();
  Node* link = engine.CreateNode("BLEManager");
  AddRecorder(link, "Link");
  // The node is made while Splash is active and would leave with it, as Logo does, without this
  // mark.
  link->SetSurviveScene(true);
  Take();
  EXPECT_TRUE(engine.LoadScene("Main"));
  engine.RunFrame();
  Calls calls = Take();
  EXPECT_EQ(engine.activeScene().name(), "Main");
  // Single entries are looked up because the list also holds the calls of the new scene and of the
  // surviving node.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Logo.OnDestroy"), calls.end());
  EXPECT_EQ(std::find(calls.begin(), calls.end(), "Link.OnDestroy"), calls.end());
  EXPECT_NE(engine.Find("BLEManager"), nullptr);
  EXPECT_NE(engine.Find("Home"), nullptr);
  EXPECT_EQ(engine.Find("Logo"), nullptr);

  std::vector<std::string> errors;
  auto sub = Debug::OnLogMessage([&](std::string_view m, std::string_view, LogType t) {
    if (t == LogType::Error) errors.emplace_back(m);
  });
  // An unknown scene name returns false and logs exactly one error.
  EXPECT_FALSE(engine.LoadScene("Nowhere"));
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(LifecycleTest, AsyncSceneLoadReportsProgressThenDone) {
  engine.RegisterScene("Main", [](Scene& s) { s.root().CreateChild("Home"); });
  auto load = engine.LoadSceneAsync("Main");
  EXPECT_FALSE(load->isDone);
  engine.RunFrame();
  EXPECT_FALSE(load->isDone);
  // The load spans two frames: progress stands at 0.9 with isDone still false after the first, and
  // the second finishes it.
  EXPECT_FLOAT_EQ(load->progress, 0.9f);
  engine.RunFrame();
  EXPECT_TRUE(load->isDone);
  EXPECT_NE(engine.Find("Home"), nullptr);
}

TEST_F(LifecycleTest, ExceptionInUpdateIsLoggedAndTheFrameGoesOn) {
  struct Thrower : Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  engine.CreateNode("T")->AddComponent<Thrower>();
  // Created after the throwing node, so its Update comes later in the same frame and shows that
  // the exception did not end the pass.
  AddRecorder(engine.CreateNode("After"), "After");
  std::vector<std::string> exceptions;
  auto sub = Debug::OnLogMessage([&](std::string_view m, std::string_view, LogType t) {
    if (t == LogType::Exception) exceptions.emplace_back(m);
  });
  engine.RunFrame();
  ASSERT_EQ(exceptions.size(), 1u);
  EXPECT_NE(exceptions[0].find("boom"), std::string::npos);
  Calls calls = Take();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "After.Update"), calls.end());
}

// An exception's stack text says where it came from (the component and its node, the callback
// or the task) and then the host's backtrace; without a backtrace source, only where.
TEST_F(LifecycleTest, ExceptionsCarryWhereTheyCameFrom) {
  struct Thrower : Component {
    std::string_view TypeName() const override { return "Thrower"; }
    void Start() override { throw std::runtime_error("in start"); }
    void OnEnable() override {
      // The lambda captures nothing, so the coroutine can resume after the temporary lambda object
      // is gone.
      StartTask([]() -> Task {
        // Waiting a frame moves the throw out of OnEnable, so it is reported as the task's
        // exception and not as the callback's.
        co_await NextFrame();
        throw std::runtime_error("in a task");
      }());
    }
  };
  std::vector<std::pair<std::string, std::string>> exceptions;
  auto sub = Debug::OnLogMessage([&](std::string_view m, std::string_view stack, LogType t) {
    if (t == LogType::Exception) exceptions.emplace_back(m, stack);
  });
  Debug::SetBacktraceSource([] { return std::string("at the host's frame\n"); });
  engine.CreateNode("Screens")->CreateChild("Pairing")->AddComponent<Thrower>();
  engine.RunFrames(3);
  // Cleared before the assertions, since a failing ASSERT leaves the test at once and would keep
  // the source set for later tests.
  Debug::SetBacktraceSource(nullptr);
  ASSERT_EQ(exceptions.size(), 2u);
  EXPECT_EQ(exceptions[0].first, "Exception in Thrower.Start: in start");
  // The line saying where comes first and the backtrace follows directly, each ending in its own
  // newline.
  EXPECT_EQ(exceptions[0].second, "in Thrower.Start on node Screens/Pairing\nat the host's frame\n");
  EXPECT_EQ(exceptions[1].first, "Exception in task: in a task");
  EXPECT_EQ(exceptions[1].second, "in a task of Thrower on node Screens/Pairing\nat the host's frame\n");

  exceptions.clear();
  struct Late : Component {
    std::string_view TypeName() const override { return "Late"; }
    // An int is not a std::exception and has no what(), yet it must be caught and logged with its
    // place all the same.
    void LateUpdate() override { throw 7; }
  };
  engine.CreateNode("L")->AddComponent<Late>();
  engine.RunFrame();
  ASSERT_EQ(exceptions.size(), 1u);
  EXPECT_EQ(exceptions[0].second, "in Late.LateUpdate on node L\n") << "no backtrace source";
}
