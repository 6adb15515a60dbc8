/*
 * Plays tweens frame by frame on a virtual clock and checks positions, callbacks and the number of
 * tweens still alive. Tests start tweens through static Tween calls, which are given no manager
 * and so depend on the one the fixture holds, then advance the engine by exact frame counts. A
 * duration turns into frames at 60 a second, so 0.5 seconds is 30 frames. The last test needs no
 * engine and checks the easing curves by themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

using engine::Ease;
using engine::Node;
using engine::Tween;

namespace {

// An engine on its 60 Hz virtual clock with a tween manager; 60 frames are one second.
class TweenTest : public ::testing::Test {
 protected:
  // Declaration order matters: the manager is built from the engine and the nodes are created in
  // it. Destruction runs in reverse, so the manager goes before the engine.
  engine::Engine engine_;
  engine::TweenManager tweens_{engine_};
  Node& a_ = *engine_.CreateNode("A");
  Node& b_ = *engine_.CreateNode("B");
};

struct Counter : engine::Component {
  int calls = 0;
};

TEST_F(TweenTest, MovesOnTheVirtualClockAndCompletesOnce) {
  int completed = 0;
  Tween::MoveX(a_, 100, 1).OnComplete([&] { ++completed; });
  Tween::MoveY(a_, -30, 0.5f).SetEase(Ease::OutQuad);
  // 15 frames are 0.25 seconds: a quarter of the X move, so 25, and half of the Y move, where
  // OutQuad gives 0.75 and so -22.5.
  engine_.RunFrames(15);
  EXPECT_NEAR(a_.rect().anchoredPosition.x, 25, 1e-3);
  EXPECT_NEAR(a_.rect().anchoredPosition.y, -30 * engine::EaseValue(Ease::OutQuad, 0.5f), 1e-3);
  // Now at frame 59, one short of the full second, so X must still be running; the single frame
  // below finishes it.
  engine_.RunFrames(44);
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(Tween::IsTweening(a_));
  engine_.RunFrame();
  EXPECT_FLOAT_EQ(a_.rect().anchoredPosition.x, 100);
  EXPECT_FLOAT_EQ(a_.rect().anchoredPosition.y, -30);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(Tween::IsTweening(a_));
  engine_.RunFrames(10);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(tweens_.count(), 0);
}

TEST_F(TweenTest, ScalesRotatesSizesAndPassesValues) {
  // Starts at 10 degrees to show that RotateAround adds its angle, ending at 100, whereas Scale
  // and Size move to the value given.
  a_.rect().localEulerAngles = {0, 0, 10};
  Tween::Scale(a_, {2, 3, 1}, 0.5f);
  Tween::RotateAround(a_, {0, 0, 1}, 90, 0.5f);
  Tween::Size(b_, {40, 20}, 0.5f);
  std::vector<float> values;
  Tween::Value(b_, 10, 20, 0.5f, [&](float v) { values.push_back(v); });
  engine_.RunFrames(30);
  EXPECT_EQ(a_.rect().localScale, engine::Vector3(2, 3, 1));
  EXPECT_EQ(a_.rect().localEulerAngles, engine::Vector3(0, 0, 100));
  EXPECT_EQ(b_.rect().sizeDelta, engine::Vector2(40, 20));
  // The callback runs once a frame. Index 14 is the 15th of 30 frames, half way from 10 to 20.
  ASSERT_EQ(values.size(), 30u);
  EXPECT_NEAR(values[14], 15, 1e-4);
  EXPECT_FLOAT_EQ(values.back(), 20);
}

TEST_F(TweenTest, DelaysAndDelayedCallsWaitOnScaledTimeUnlessTold) {
  int called = 0;
  Tween::DelayedCall(a_, 0.5f, [&] { ++called; });
  Tween::MoveX(a_, 60, 1).SetDelay(0.5f);
  engine_.RunFrames(29);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(a_.rect().anchoredPosition.x, 0);
  engine_.RunFrame();
  EXPECT_EQ(called, 1);
  // 60 frames have passed, but the first 30 were the delay, so the move is half way to 60.
  engine_.RunFrames(30);
  EXPECT_NEAR(a_.rect().anchoredPosition.x, 30, 1e-3);

  // At time scale 0, a_ stays at 30 and b_ at 0. The call that ignores the scale still comes after
  // 15 of the 30 frames.
  engine_.SetTimeScale(0);
  Tween::MoveX(b_, 60, 1);
  int unscaled = 0;
  Tween::DelayedCall(b_, 0.25f, [&] { ++unscaled; }).SetIgnoreTimeScale();
  engine_.RunFrames(30);
  EXPECT_NEAR(a_.rect().anchoredPosition.x, 30, 1e-3);
  EXPECT_EQ(b_.rect().anchoredPosition.x, 0);
  EXPECT_EQ(unscaled, 1);
}

TEST_F(TweenTest, CancelEndsTheTargetsTweensOnly) {
  auto& owned = *a_.AddComponent<Counter>();
  int completions = 0;
  Tween::MoveX(a_, 100, 1).OnComplete([&] { ++completions; });
  Tween::Value(owned, 0, 1, 1, [&](float) { ++owned.calls; });
  Tween::MoveX(b_, 100, 1).OnComplete([&] { ++completions; });
  engine_.RunFrames(30);
  EXPECT_EQ(Tween::Cancel(a_), 2);  // the node's own tween and its component's
  engine_.RunFrames(30);
  EXPECT_NEAR(a_.rect().anchoredPosition.x, 50, 1e-3);
  // The callback ran in the 30 frames before the cancel and in none of the 30 after it.
  EXPECT_EQ(owned.calls, 30);
  EXPECT_FLOAT_EQ(b_.rect().anchoredPosition.x, 100);
  EXPECT_EQ(completions, 1);

  Tween::MoveX(a_, 0, 1).OnComplete([&] { ++completions; });
  Tween::MoveX(b_, 0, 1).OnComplete([&] { ++completions; });
  auto handle = Tween::Value(owned, 0, 1, 1, [](float) {});
  EXPECT_EQ(Tween::Cancel(owned), 1);
  EXPECT_FALSE(handle.isRunning());
  // Two moves are left, as cancelling the component's tween did not touch its node's own. Passing
  // true runs their completion actions, which takes the count from 1 to 3.
  EXPECT_EQ(Tween::CancelAll(true), 2);
  EXPECT_EQ(completions, 3);
  EXPECT_EQ(tweens_.count(), 0);
}

TEST_F(TweenTest, AnOwnerDestroyedMidTweenEndsItSilently) {
  Node& child = *a_.CreateChild("Child");
  auto& owner = *b_.AddComponent<Counter>();
  int completions = 0, updates = 0;
  Tween::MoveX(child, 100, 1).OnComplete([&] { ++completions; });
  Tween::Value(owner, 0, 1, 1, [&](float) { ++updates; }).OnComplete([&] { ++completions; });
  engine_.RunFrames(20);
  // Destroying a_ takes its child along, and with it the child's tween. The next call removes just
  // the component, while its node b_ lives on.
  engine_.Destroy(&a_);
  engine_.Destroy(&owner);
  engine_.RunFrames(60);
  EXPECT_EQ(updates, 21);  // the destroys take effect at the end of the next frame
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(tweens_.count(), 0);
}

TEST_F(TweenTest, CompletionActionsAndCallbacksMayStartAndCancelTweens) {
  // A chain: each completion starts the next leg; a value callback cancels its own tween.
  Tween::MoveX(a_, 10, 0.1f).OnComplete([&] { Tween::MoveX(a_, 20, 0.1f); });
  int calls = 0;
  // Declared before the tween so that the callback can capture it; it is assigned before the first
  // frame runs that callback.
  engine::TweenHandle self;
  self = Tween::Value(b_, 0, 1, 1, [&](float) {
    if (++calls == 3) self.Cancel();
  });
  // 0.1 seconds is 6 frames. The second leg starts from the completion in frame 6 but does not
  // move the node until the next frame, so X reads exactly 10 here.
  engine_.RunFrames(6);
  EXPECT_FLOAT_EQ(a_.rect().anchoredPosition.x, 10);
  engine_.RunFrames(6);
  EXPECT_FLOAT_EQ(a_.rect().anchoredPosition.x, 20);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(tweens_.count(), 0);
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
  Tween::MoveX(a_, 10, 0.5f).SetLoops(2, engine::LoopType::PingPong);
  Tween::MoveY(a_, 10, 0.5f).SetLoops(-1);
  // 45 frames are one and a half runs of 30. X is half way back from 10 and Y, restarted from 0,
  // half way up again, so both are at 5.
  engine_.RunFrames(45);
  EXPECT_NEAR(a_.rect().anchoredPosition.x, 5, 1e-3);
  EXPECT_NEAR(a_.rect().anchoredPosition.y, 5, 1e-3);
  // The way out and the way back count as two loops, so X ends where it began.
  engine_.RunFrames(15);
  EXPECT_NEAR(a_.rect().anchoredPosition.x, 0, 1e-3);
  engine_.RunFrames(600);
  EXPECT_NEAR(a_.rect().anchoredPosition.x, 0, 1e-3);
  EXPECT_EQ(tweens_.count(), 1);  // the endless one
}

TEST(EaseTest, EveryCurveRunsFromZeroToOne) {
  // Walks the enumerators by number, which relies on them having no gaps and on Spring being the
  // last.
  for (int i = 0; i <= static_cast<int>(Ease::Spring); ++i) {
    auto ease = static_cast<Ease>(i);
    EXPECT_EQ(engine::EaseValue(ease, 0), 0) << i;
    EXPECT_EQ(engine::EaseValue(ease, 1), 1) << i;
    // Just before the end a curve must already be close to 1, so that a tween does not jump on its
    // last frame.
    EXPECT_NEAR(engine::EaseValue(ease, 0.999f), 1, 0.05f) << i;
  }
  struct Case {
    Ease ease;
    float t, value;
  };
  // Worked values: OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and OutSine at 0.5 is the sine of 45
  // degrees, 0.70711.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},   {Ease::InQuad, 0.5f, 0.25f},     {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::OutSine, 0.5f, 0.70711f}, {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f}, {Ease::InOutSine, 0.5f, 0.5f},   {Ease::OutBounce, 0.5f, 0.765625f},
  };
  for (const Case& c : cases) EXPECT_NEAR(engine::EaseValue(c.ease, c.t), c.value, 1e-4) << static_cast<int>(c.ease);
  EXPECT_LT(engine::EaseValue(Ease::InBack, 0.2f), 0);  // pulls back before it goes
  EXPECT_GT(engine::EaseValue(Ease::OutBack, 0.8f), 1);  // overshoots
}

}  // namespace
