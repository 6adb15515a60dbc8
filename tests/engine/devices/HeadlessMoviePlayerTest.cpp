/*
 * Runs a headless movie player on the engine's virtual clock and checks when a movie ends and how
 * often its finish callback runs. The fixture points the resource root at the source tree's assets
 * and collects log messages for comparison. A separate test plugs local objects into the global
 * device registry and takes them out again.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/devices/Devices.h"
#include "engine/devices/HeadlessMoviePlayer.h"
#include "engine/devices/HeadlessUrlOpener.h"
#include "engine/devices/HeadlessVibration.h"

namespace {

class HeadlessMoviePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("DODA_SOURCE_DIR");
    // Without the environment variable the source root is found from this file's own directory,
    // three levels up.
    std::filesystem::path src = dir ? dir : std::filesystem::path(__FILE__).parent_path() / "../../..";
    engine::Resources::SetRoot(src / "assets");
  }
  // The resource root is static, so it is reset here to keep it from leaking into other tests.
  void TearDown() override { engine::Resources::SetRoot({}); }

  // Declared before the player, so it is built first and destroyed after it.
  engine::Engine engine;  // 60 Hz virtual clock
  engine::HeadlessMoviePlayer movie;
  std::vector<std::string> log;
  // Declared after log, so it is destroyed before the vector its callback writes to.
  engine::Subscription sub = engine::Debug::OnLogMessage(
      [this](std::string_view m, std::string_view, engine::LogType) { log.emplace_back(m); });
  int finished = 0;
};

TEST_F(HeadlessMoviePlayerTest, PlaysForTheMoviesRunningTime) {
  movie.Play("Videos/KorvaneSplash.mp4", engine::Color::black(), engine::IMoviePlayer::ControlMode::CancelOnInput,
             [this] { ++finished; });
  EXPECT_TRUE(movie.isPlaying());
  EXPECT_NEAR(movie.duration(), 3.5, 0.05);
  EXPECT_EQ(log.back(), "Movie: Videos/KorvaneSplash.mp4 (3.50 s)");
  // The duration may be off by 0.05 s. 3.4 s lies below the shortest accepted length, 3.45 s, and
  // the later total of 3.6 s lies above the longest, 3.55 s.
  engine.RunFor(3.4);
  EXPECT_TRUE(movie.isPlaying());
  EXPECT_EQ(finished, 0);
  engine.RunFor(0.2);
  EXPECT_FALSE(movie.isPlaying());
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(log.back(), "Movie: finished Videos/KorvaneSplash.mp4");
  engine.RunFor(1);
  EXPECT_EQ(finished, 1);
}

TEST_F(HeadlessMoviePlayerTest, StopAnotherPlayOrABadFileEndTheMovieOnce) {
  int first = 0;
  movie.Play("Videos/KorvaneSplash.mp4", engine::Color::black(), engine::IMoviePlayer::ControlMode::Full,
             [&] { ++first; });
  engine.RunFrames(2);
  // A new movie ends the one playing; its clock starts afresh.
  movie.Play("Videos/KorvaneSplash.mp4", engine::Color::black(), engine::IMoviePlayer::ControlMode::Full,
             [this] { ++finished; });
  EXPECT_EQ(first, 1);
  // This stays short of the 3.5 s movie, so the finish counted next comes from Stop and not from
  // the clock.
  engine.RunFor(3.4);
  EXPECT_EQ(finished, 0);
  movie.Stop();
  EXPECT_EQ(finished, 1);
  // With nothing playing, Stop must not call the callback again.
  movie.Stop();
  EXPECT_EQ(finished, 1);

  movie.Play("Videos/Missing.mp4", engine::Color::black(), engine::IMoviePlayer::ControlMode::Full,
             [this] { ++finished; });
  EXPECT_EQ(log.back(), "Movie: cannot play Videos/Missing.mp4");
  engine.RunFrames(2);
  // A file that cannot be played still reports its end, so a caller waiting for the callback is
  // not stuck: the count goes from 1 to 2.
  EXPECT_EQ(finished, 2);
  EXPECT_FALSE(movie.isPlaying());
}

TEST(DevicesTest, TheHeadlessTwinsStandInUntilAHostPlugsItsOwn) {
  EXPECT_NE(engine::Devices::movie(), nullptr);
  EXPECT_NE(engine::Devices::urlOpener(), nullptr);
  EXPECT_NE(engine::Devices::vibration(), nullptr);
  engine::HeadlessUrlOpener opener;
  engine::HeadlessVibration vibration;
  engine::Devices::SetUrlOpener(&opener);
  engine::Devices::SetVibration(&vibration);
  engine::Devices::urlOpener()->OpenURL("https://example.com/?a=1 b");
  engine::Devices::vibration()->Vibrate();
  EXPECT_EQ(opener.opened(), std::vector<std::string>{"https://example.com/?a=1 b"});
  EXPECT_EQ(vibration.count(), 1);
  // Both devices are locals plugged in by address, so they must be unplugged before the test
  // returns.
  engine::Devices::SetUrlOpener(nullptr);
  engine::Devices::SetVibration(nullptr);
  EXPECT_NE(engine::Devices::urlOpener(), &opener);
  EXPECT_NE(engine::Devices::vibration(), &vibration);
}

}  // namespace
