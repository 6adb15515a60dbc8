/*
 * Checks two UI components through what they report: the Animator by its stored parameters and
 * call history, the ParticleSystem by its play state, time and history. The particle tests move
 * time by running engine frames, or by Simulate, and compare the time that results. The last test
 * looks from the engine's side instead, at how long it says a host may wait before the next frame.
 * Each test, or each round of a loop, builds its own engine, so nothing carries over.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FixedStepClock.h"
#include "engine/core/Node.h"
#include "engine/ui/Animator.h"
#include "engine/ui/ParticleSystem.h"

using namespace engine;

namespace {

TEST(AnimatorTest, RecordsParametersTriggersAndCalls) {
  Engine engine;
  auto* a = engine.CreateNode("Head")->AddComponent<Animator>();
  a->SetTrigger("blink");
  a->SetTrigger("blink");
  a->SetFloat("speed", 1.5f);
  a->SetFloat("speed", 1.5f);
  a->SetBool("open", true);
  // Resetting clears the pending trigger but not its count, which stays at 2 for the two
  // SetTrigger calls.
  a->ResetTrigger("blink");
  EXPECT_EQ(a->TriggerCount("blink"), 2);
  EXPECT_FALSE(a->GetTrigger("blink"));
  EXPECT_FLOAT_EQ(a->GetFloat("speed"), 1.5f);
  EXPECT_FLOAT_EQ(a->GetFloat("offset"), 0);
  EXPECT_TRUE(a->GetBool("open"));
  EXPECT_EQ(a->history(), (std::vector<std::string>{"SetTrigger blink", "SetTrigger blink", "SetFloat speed 1.5",
                                                    "SetBool open true", "ResetTrigger blink"}))
      << "a parameter set to the value it has is not logged again";
  a->SetEnabled(false);
  EXPECT_FALSE(a->enabled());
}

TEST(ParticleSystemTest, PlaysStopsAndAdvancesByATime) {
  Engine engine;
  auto* p = engine.CreateNode("Sparks")->AddComponent<ParticleSystem>();
  EXPECT_TRUE(p->isPlaying()) << "plays on awake";
  p->duration = 2;
  engine.RunFor(0.5);
  EXPECT_NEAR(p->time(), 0.5, 1e-3);
  p->Stop();
  EXPECT_TRUE(p->isStopped());
  EXPECT_EQ(p->time(), 0);
  // Stop left the time at 0, so 2.5 s in a 2 s loop ends at 2.5 - 2 = 0.5, paused.
  p->Simulate(2.5f);
  EXPECT_TRUE(p->isPaused());
  EXPECT_NEAR(p->time(), 0.5, 1e-5) << "a looping effect wraps";
  p->Play();
  EXPECT_TRUE(p->isPlaying());
  EXPECT_NEAR(p->time(), 0.5, 1e-5) << "play resumes from where it was simulated to";
  p->loop = false;
  // From 0.5, two more seconds would reach 2.5, past the duration of 2, so the effect ends inside
  // this run.
  engine.RunFor(2);
  EXPECT_TRUE(p->isStopped()) << "a one-shot effect stops at its end";
  // Only explicit calls are recorded: neither the start on awake nor the stop at the end adds an
  // entry.
  EXPECT_EQ(p->history(), (std::vector<std::string>{"Stop", "Simulate 2.5", "Play"}));
}

}  // namespace

namespace {

// The particle stand-in draws nothing: while it plays, a host at rest needs a frame only for
// the end of an effect that does not loop, and it never counts as polling the clock.
TEST(ParticleSystemTest, PlayingItWakesTheHostOnlyForTheEndOfAOneShot) {
  const double inf = std::numeric_limits<double>::infinity();
  for (bool loop : {true, false}) {
    SCOPED_TRACE(loop ? "looping" : "one-shot");
    Engine engine(std::make_unique<FixedStepClock>(0.25));
    auto* p = engine.CreateNode("Sparks")->AddComponent<ParticleSystem>();
    p->duration = 2;
    p->loop = loop;
    engine.RunFrames(3);
    EXPECT_FALSE(engine.clockPolled());
    if (loop) {
      EXPECT_EQ(engine.secondsToRequestedWake(), inf);
    } else {
      // The time left is worked out from the effect's own time, so the check does not depend on
      // how much of the first frame counts.
      EXPECT_NEAR(engine.secondsToRequestedWake(), 2 - p->time(), 1e-5);
    }
  }
}

}  // namespace
