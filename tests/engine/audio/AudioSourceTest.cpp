/*
 * Drives an AudioSource through play, pause, stop, looping and volume changes, and compares what
 * it reports with what a headless output has recorded. The fixture installs the output in Devices,
 * creates the source on a node and moves time on by running engine frames. Tests check the state
 * after each step, and some check the output's history, which lists the commands it received in
 * order. The last test uses an output alone, with a clock of its own.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/HeadlessAudioOutput.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/devices/Devices.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;
using engine::Devices;
using engine::HeadlessAudioOutput;

// An audio source on a node "Sfx", playing into a headless output on the engine's 60 Hz clock.
class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Devices::SetAudio(&output);
    source = engine.CreateNode("Sfx")->AddComponent<AudioSource>();
  }
  // Runs before the fixture's members are destroyed, so Devices is not left pointing at an output
  // that is gone.
  void TearDown() override { Devices::SetAudio(nullptr); }

  // The output's record of the channel, which the source's own report matches.
  std::string State() const {
    // The output and the source each describe the channel, so every call also checks that the two
    // agree.
    std::string recorded = output.Snapshot(std::string_view("Sfx"));
    EXPECT_EQ(source->Snapshot(), recorded);
    return recorded;
  }

  HeadlessAudioOutput output;  // outlives the engine's audio sources
  engine::Engine engine;
  // Belongs to its node in the engine; the fixture only borrows it.
  AudioSource* source = nullptr;
  // The last value is the length in seconds: this clip is over after 0.5, and a round of the one
  // below takes 2.
  const AudioClip pop{"Sfx/PopUp", "sounds/Sfx/PopUp.ogg", 0.5f};
  const AudioClip loop{"Music/Background", "sounds/Music/Background.ogg", 2.0f};
};

TEST_F(AudioSourceTest, AClipThatDoesNotLoopEndsAfterItsLength) {
  source->SetClip(&pop);
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(State(), "Sfx/PopUp volume=1 loop=false playing");
  engine.RunFor(0.4);
  EXPECT_TRUE(source->isPlaying());
  // One frame at 60 Hz lasts about 0.017 seconds, so the tolerance allows for a single frame of
  // drift.
  EXPECT_NEAR(source->time(), 0.4, 0.02);
  // The total is now 0.55 seconds, just past the clip's 0.5.
  engine.RunFor(0.15);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0);
  EXPECT_EQ(State(), "Sfx/PopUp volume=1 loop=false stopped");
}

TEST_F(AudioSourceTest, ALoopGoesOnAndPauseHoldsThePosition) {
  source->SetClip(&loop);
  source->SetLoop(true);
  source->SetVolume(0.25f);
  source->Play();
  engine.RunFor(2.5);
  EXPECT_TRUE(source->isPlaying());
  // After 2.5 seconds of a 2-second loop, the position has wrapped round to 0.5.
  EXPECT_NEAR(source->time(), 0.5, 0.02);

  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(State(), "Music/Background volume=0.25 loop=true paused");
  double held = source->time();
  engine.RunFor(3);
  // Compared exactly, because a paused clip must not move at all.
  EXPECT_EQ(source->time(), held);
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  // The loop and volume set before Play have no entries of their own; they appear as part of the
  // play entry.
  EXPECT_EQ(output.history(), (std::vector<std::string>{"Sfx play Music/Background volume=0.25 loop=true",
                                                          "Sfx pause", "Sfx resume"}));

  // Stopping the loop lets the current round finish.
  source->SetLoop(false);
  // The position was 0.5 of 2 seconds, so 1.5 remained and 1.6 is enough to reach the end.
  engine.RunFor(1.6);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, VolumeIsClampedAndAppliedWhilePlaying) {
  source->SetClip(&pop);
  source->Play();
  // Values outside 0 to 1 are brought to the nearer end: 1.5 becomes 1 and -1 becomes 0. At volume
  // 0 the clip still counts as playing.
  for (auto [set, shown] : {std::pair{0.5f, "0.5"}, std::pair{1.5f, "1"}, std::pair{-1.0f, "0"}}) {
    source->SetVolume(set);
    EXPECT_EQ(State(), std::string("Sfx/PopUp volume=") + shown + " loop=false playing");
  }
}

TEST_F(AudioSourceTest, StopChangeOfClipAndDeactivationSilenceIt) {
  source->SetClip(&pop);
  source->Play();
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  source->SetClip(&loop);  // a new clip cuts the old one
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  source->node().SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  source->Play();  // refused while inactive
  EXPECT_FALSE(source->isPlaying());
  // Three plays, each ended by a stop: one from Stop, one from the change of clip, one from
  // deactivation. The refused Play leaves no entry.
  EXPECT_EQ(output.history(),
            (std::vector<std::string>{"Sfx play Sfx/PopUp volume=1 loop=false", "Sfx stop",
                                      "Sfx play Sfx/PopUp volume=1 loop=false", "Sfx stop",
                                      "Sfx play Music/Background volume=1 loop=false", "Sfx stop"}));
  EXPECT_EQ(State(), "Music/Background volume=1 loop=false stopped");
}

TEST_F(AudioSourceTest, ReportListsEveryChannelAndDestroyClosesIt) {
  auto* music = engine.CreateNode("Music")->AddComponent<AudioSource>();
  music->SetClip(&loop);
  music->SetLoop(true);
  music->Play();
  source->SetClip(&pop);
  source->Play();
  // Sfx was created first, in SetUp, so the report does not follow the order in which the nodes
  // were made.
  EXPECT_EQ(output.Report(), (std::vector<std::string>{"Music: Music/Background volume=1 loop=true playing",
                                                         "Sfx: Sfx/PopUp volume=1 loop=false playing"}));
  engine.Destroy(&music->node());
  engine.RunFrame();
  EXPECT_EQ(output.Report(), (std::vector<std::string>{"Sfx: Sfx/PopUp volume=1 loop=false playing"}));
}

TEST_F(AudioSourceTest, ANewOutputGetsFreshChannels) {
  source->SetClip(&pop);
  source->Play();
  HeadlessAudioOutput other;
  Devices::SetAudio(&other);
  // Playback does not carry over to the new output; the source has to be played again.
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(other.Snapshot(std::string_view("Sfx")), "Sfx/PopUp volume=1 loop=false playing");
  // The local output is destroyed when this body ends, before the engine and its source, so the
  // fixture's output is put back first.
  Devices::SetAudio(&output);
}

TEST(HeadlessAudioOutputTest, ChannelsWithoutAPlayReadAsStopped) {
  double now = 0;
  // The clock is a callback reading a local variable that stays at 0, so no time passes in this
  // test.
  HeadlessAudioOutput output([&] { return now; });
  auto channel = output.OpenChannel("Music");
  EXPECT_EQ(output.Snapshot(channel), "none volume=1 loop=false stopped");
  EXPECT_FALSE(output.IsPlaying(channel));
  output.SetPaused(channel, true);  // nothing to pause
  EXPECT_TRUE(output.history().empty());
  const AudioClip silent{"Sfx/Empty", "", 0};
  output.Play(channel, silent, 1, false);
  EXPECT_FALSE(output.IsPlaying(channel));  // no length: over at once
  // An id that was never opened gives an empty text, unlike an open channel without a clip, which
  // reads as "none".
  EXPECT_EQ(output.Snapshot(channel + 1), "");
}

}  // namespace
