/*
 * Checks the coroutine tasks that a component starts and the engine resumes during its frames:
 * when a body runs, when a wait ends and what stops a task early. StartTask runs the body up to
 * its first suspension; after that RunFrame resumes it once its wait is over. A fixed-step clock
 * replaces real time, so waits end on frames that can be counted beforehand. Guard objects inside
 * the bodies count destroyed locals, which shows that a stopped task is really torn down and not
 * just left suspended.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Awaitables.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/FixedStepClock.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Adds nothing to Component; tasks just need an owner to be started on.
struct Host : Component {};

// Counts destructions of a task's locals.
struct Guard {
  int* counter;
  explicit Guard(int* c) : counter(c) {}
  ~Guard() { ++*counter; }
};

class TaskTest : public ::testing::Test {
 protected:
  // The step is the time that one frame adds; a derived fixture can choose another.
  explicit TaskTest(double step = 1.0 / 60.0) : engine(std::make_unique<FixedStepClock>(step)) {}
  void SetUp() override {
    node = engine.CreateNode("Owner");
    host = node->AddComponent<Host>();
    sub = Debug::OnLogMessage([this](std::string_view m, std::string_view, LogType t) {
      if (t == LogType::Error) errors.emplace_back(m);
    });
  }
  Engine engine;
  Node* node = nullptr;
  Host* host = nullptr;
  std::vector<std::string> errors;
  // Declared after the error list its callback writes to, so it is destroyed before that list.
  Subscription sub;
};

// Half a second is exact in binary, so the steps add up to whole seconds without rounding and a
// wait cannot slip by a frame.
class HalfSecondTaskTest : public TaskTest {
 protected:
  HalfSecondTaskTest() : TaskTest(0.5) {}
};

// The pointer's target must outlive the task, since it is written only when the wait is over.
Task WaitSeconds(double s, int* resumedAtFrame) {
  co_await Seconds(s);
  *resumedAtFrame = static_cast<int>(Time::frameCount());
}

}  // namespace

TEST_F(HalfSecondTaskTest, SecondsResumesOnTheFrameThatReachesTheTime) {
  int resumed = -1;
  host->StartTask(WaitSeconds(5, &resumed));
  // Nine steps make 4.5 s, still short of 5; the tenth reaches it.
  engine.RunFrames(9);
  EXPECT_EQ(resumed, -1);
  engine.RunFrame();
  EXPECT_EQ(resumed, 10);
}

TEST_F(HalfSecondTaskTest, SecondsFollowsTheTimeScaleAndRealSecondsDoesNot) {
  // At half speed a frame adds 0.25 s of scaled time, so one scaled second takes 4 frames while
  // one real second takes 2.
  engine.SetTimeScale(0.5f);
  int scaled = -1, real = -1;
  host->StartTask(WaitSeconds(1, &scaled));
  // The lambda captures nothing and gets its data as parameters. Parameters are copied into the
  // coroutine's frame, while captures would live in the temporary lambda, which is gone before the
  // task resumes.
  host->StartTask([](int* out) -> Task {
    co_await RealSeconds(1);
    *out = static_cast<int>(Time::frameCount());
  }(&real));
  engine.RunFrames(4);
  EXPECT_EQ(real, 2);
  EXPECT_EQ(scaled, 4);
}

TEST_F(TaskTest, BodyRunsToItsFirstSuspensionAtStart) {
  std::vector<int> steps;
  auto body = [](std::vector<int>* s) -> Task {
    s->push_back(1);
    co_await NextFrame();
    s->push_back(2);
    co_await NextFrame();
    s->push_back(3);
  };
  TaskHandle h = host->StartTask(body(&steps));
  // The first step was made inside StartTask, with no frame run.
  EXPECT_EQ(steps, (std::vector<int>{1}));
  EXPECT_TRUE(host->IsTaskRunning(h));
  engine.RunFrame();
  EXPECT_EQ(steps, (std::vector<int>{1, 2}));
  engine.RunFrame();
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(host->IsTaskRunning(h));
  // A task that reaches its end is removed within the frame that resumed it last.
  EXPECT_EQ(engine.tasks().count(), 0u);
}

TEST_F(TaskTest, StartOnAnInactiveOwnerIsRefused) {
  node->SetActive(false);
  bool ran = false;
  // Not even the part before the first suspension may run, so the body does not begin until the
  // owner has been checked.
  TaskHandle h = host->StartTask([](bool* r) -> Task {
    *r = true;
    co_return;
  }(&ran));
  EXPECT_FALSE(h.valid());
  EXPECT_FALSE(ran);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Owner"), std::string::npos);
}

TEST_F(TaskTest, DeactivationStopsTasksForGood) {
  int destroyed = 0, resumed = 0;
  auto body = [](int* d, int* r) -> Task {
    // Lives in the coroutine's frame; the loop never ends, so its destructor can run only when the
    // task is torn down from outside.
    Guard g(d);
    for (;;) {
      co_await NextFrame();
      ++*r;
    }
  };
  host->StartTask(body(&destroyed, &resumed));
  engine.RunFrame();
  EXPECT_EQ(resumed, 1);
  node->SetActive(false);
  EXPECT_EQ(destroyed, 1) << "the frame is destroyed at once";
  // Showing the node again does not bring the task back; it would have to be started anew.
  node->SetActive(true);
  engine.RunFrames(3);
  EXPECT_EQ(resumed, 1);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(engine.tasks().count(), 0u);
}

TEST_F(TaskTest, DisablingTheComponentKeepsItsTasks) {
  int resumed = 0;
  host->StartTask([](int* r) -> Task {
    for (;;) {
      co_await NextFrame();
      ++*r;
    }
  }(&resumed));
  // Unlike hiding the node, disabling the component leaves its tasks running, and they are resumed
  // in both frames.
  host->SetEnabled(false);
  engine.RunFrames(2);
  EXPECT_EQ(resumed, 2);
}

TEST_F(TaskTest, StopTaskAndStopAllTasks) {
  int destroyed = 0;
  auto forever = [](int* d) -> Task {
    Guard g(d);
    for (;;) co_await NextFrame();
  };
  TaskHandle a = host->StartTask(forever(&destroyed));
  TaskHandle b = host->StartTask(forever(&destroyed));
  host->StartTask(forever(&destroyed));
  host->StopTask(a);
  EXPECT_EQ(destroyed, 1);
  host->StopTask(a);  // stale handle: harmless
  EXPECT_EQ(destroyed, 1);
  EXPECT_TRUE(host->IsTaskRunning(b));
  // Two are left, b and the one whose handle was not kept, which brings the count to 3.
  host->StopAllTasks();
  EXPECT_EQ(destroyed, 3);
  EXPECT_EQ(engine.tasks().count(), 0u);
}

TEST_F(TaskTest, NestedTaskRunsAtOnceAndTheCallerResumesWhenItEnds) {
  std::vector<std::string> log;
  struct Steps {
    static Task Child(std::vector<std::string>* l) {
      l->push_back("child start");
      co_await NextFrame();
      l->push_back("child end");
    }
    static Task Parent(std::vector<std::string>* l) {
      l->push_back("parent start");
      // The child starts inside the parent's own run, without waiting for a frame.
      co_await Child(l);
      l->push_back("parent after child");
      co_await Child(l);
      l->push_back("parent end");
    }
  };
  host->StartTask(Steps::Parent(&log));
  EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
  engine.RunFrame();
  // One frame does three things in a row: the child ends, the parent goes on, and the second child
  // starts and suspends.
  EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start", "child end", "parent after child",
                                           "child start"}));
  engine.RunFrame();
  EXPECT_EQ(log.back(), "parent end");
  EXPECT_EQ(engine.tasks().count(), 0u);
}

TEST_F(TaskTest, StoppingAParentDestroysTheChildItWaitsOn) {
  int destroyed = 0;
  struct Steps {
    static Task Child(int* d) {
      Guard g(d);
      for (;;) co_await NextFrame();
    }
    static Task Parent(int* d) {
      Guard g(d);
      co_await Child(d);
    }
  };
  TaskHandle h = host->StartTask(Steps::Parent(&destroyed));
  engine.RunFrame();
  host->StopTask(h);
  // One guard belongs to the parent and one to the child it was waiting for; both must go with the
  // single handle.
  EXPECT_EQ(destroyed, 2);
}

TEST_F(TaskTest, ATaskThatDeactivatesItsOwnNodeEndsAtItsNextSuspension) {
  int destroyed = 0;
  bool afterDeactivate = false, resumedLater = false;
  auto body = [](Node* n, int* d, bool* after, bool* later) -> Task {
    Guard g(d);
    co_await NextFrame();
    // The body is running at this point, so its frame cannot be destroyed under it.
    n->SetActive(false);
    *after = true;  // still runs: the stop takes effect at the next suspension
    co_await NextFrame();
    *later = true;
  };
  host->StartTask(body(node, &destroyed, &afterDeactivate, &resumedLater));
  engine.RunFrame();
  EXPECT_TRUE(afterDeactivate);
  // The next suspension comes within the same frame, so the task is already gone when RunFrame
  // returns.
  EXPECT_EQ(destroyed, 1);
  node->SetActive(true);
  engine.RunFrames(2);
  EXPECT_FALSE(resumedLater);
}

TEST_F(TaskTest, ATaskThatStopsItself) {
  int destroyed = 0;
  bool later = false;
  struct Steps {
    // Takes a pointer to the handle, since the handle does not exist yet when the body is created.
    static Task Body(Host* h, TaskHandle* self, int* d, bool* l) {
      Guard g(d);
      // This wait has to come before *self is read: StartTask runs the body up to here and returns
      // the handle only afterwards.
      co_await NextFrame();
      h->StopTask(*self);
      co_await NextFrame();
      *l = true;
    }
  };
  TaskHandle self;
  self = host->StartTask(Steps::Body(host, &self, &destroyed, &later));
  engine.RunFrames(3);
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(later);
}

TEST_F(TaskTest, UntilWhileAndEndOfFrame) {
  bool flag = false;
  std::vector<std::string> log;
  host->StartTask([](bool* f, std::vector<std::string>* l) -> Task {
    co_await Until([f] { return *f; });
    l->push_back("until");
    co_await While([f] { return *f; });
    l->push_back("while");
  }(&flag, &log));
  struct Late : Component {
    std::vector<std::string>* l;
    void LateUpdate() override { l->push_back("late"); }
  };
  // Set before the first frame, because LateUpdate uses the pointer without checking it.
  node->AddComponent<Late>()->l = &log;
  host->StartTask([](std::vector<std::string>* l) -> Task {
    co_await EndOfFrame();
    l->push_back("end of frame");
  }(&log));
  engine.RunFrame();
  // The flag is still false, so the first task goes on waiting. EndOfFrame resumes after
  // LateUpdate.
  EXPECT_EQ(log, (std::vector<std::string>{"late", "end of frame"}));
  log.clear();
  flag = true;
  engine.RunFrame();
  // Conditions are checked before LateUpdate. Having passed Until, the task goes straight on to
  // While, which holds it as long as the flag is true.
  EXPECT_EQ(log, (std::vector<std::string>{"until", "late"}));
  log.clear();
  flag = false;
  engine.RunFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"while", "late"}));
}

TEST_F(TaskTest, DestroyingTheOwnerEndsItsTasks) {
  int destroyed = 0;
  host->StartTask([](int* d) -> Task {
    Guard g(d);
    // Loops for ever, so only the destruction of its owner can end it. That is deferred, hence the
    // frame before the checks.
    for (;;) co_await Seconds(1);
  }(&destroyed));
  engine.Destroy(node);
  engine.RunFrame();
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(engine.tasks().count(), 0u);
}

// What a host that sleeps between frames asks: how long until a waiting task is due.
TEST_F(HalfSecondTaskTest, SecondsToNextDueIsTheNearestTimedWaitAndZeroForOneThatPolls) {
  // With nothing waiting the answer is a very large number; zero would mean that a frame is due
  // now.
  EXPECT_GT(engine.tasks().SecondsToNextDue(), 1e6) << "no task waits";
  int a = -1, b = -1;
  host->StartTask(WaitSeconds(5, &a));
  host->StartTask([](int* out) -> Task {
    co_await RealSeconds(2);
    *out = 1;
  }(&b));
  // The nearer of the waits of 5 and 2 seconds.
  EXPECT_DOUBLE_EQ(engine.tasks().SecondsToNextDue(), 2);
  engine.RunFrames(2);
  EXPECT_DOUBLE_EQ(engine.tasks().SecondsToNextDue(), 1);
  engine.RunFrames(2);
  EXPECT_EQ(b, 1);
  // Four frames have used up 2 of the 5 seconds, and the shorter wait is over.
  EXPECT_DOUBLE_EQ(engine.tasks().SecondsToNextDue(), 3);
  bool done = false;
  host->StartTask([](bool* flag) -> Task { co_await Until([flag] { return *flag; }); }(&done));
  EXPECT_EQ(engine.tasks().SecondsToNextDue(), 0) << "a condition is checked every frame";
  done = true;
  // Ends the task that polls, so that the zero below can only come from the one waiting for the
  // next frame.
  engine.RunFrame();
  host->StartTask([]() -> Task { co_await NextFrame(); }());
  EXPECT_EQ(engine.tasks().SecondsToNextDue(), 0);
}
