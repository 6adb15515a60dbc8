#include "game/splash/UISplashMovie.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/FixedStepClock.h"
#include "engine/core/Node.h"
#include "engine/devices/Devices.h"
#include "engine/devices/IMoviePlayer.h"

namespace {

// Records what it is asked to play and plays until the test ends the movie.
class FakeMovie : public engine::IMoviePlayer {
 public:
  void Play(const std::string& path, engine::Color background, ControlMode mode, Finished) override {
    played.push_back(path);
    lastBackground = background;
    lastMode = mode;
    playing = true;
  }
  void Stop() override { playing = false; }
  bool isPlaying() const override { return playing; }

  std::vector<std::string> played;
  engine::Color lastBackground;
  ControlMode lastMode = ControlMode::Full;
  bool playing = false;
};

// A splash node in the first scene and a "main" scene that only marks that it was built.
class UISplashMovieTest : public ::testing::Test {
 protected:
  UISplashMovieTest() : engine_(std::make_unique<engine::FixedStepClock>(1.0 / 60.0)) {}

  void SetUp() override {
    engine::Devices::SetMovie(&movie_);
    engine_.RegisterScene("main", [this](engine::Scene& scene) {
      ++mainBuilt_;
      scene.root().CreateChild("MainMarker");
    });
    splash_ = engine_.CreateNode("SplashMovie")->AddComponent<UISplashMovie>();
  }
  void TearDown() override { engine::Devices::SetMovie(nullptr); }

  bool MainActive() { return engine_.activeScene().name() == "main"; }

  FakeMovie movie_;
  engine::Engine engine_;
  UISplashMovie* splash_ = nullptr;
  int mainBuilt_ = 0;
};

// The video plays on the first frame on black with no controls; no frame counts while it plays;
// the frame after it ends requests the next scene once.
TEST_F(UISplashMovieTest, PlaysTheVideoThenLoadsTheNextSceneOnce) {
  engine_.RunFrame();
  ASSERT_EQ(movie_.played, std::vector<std::string>{"Videos/KorvaneSplash.mp4"});
  EXPECT_EQ(movie_.lastMode, engine::IMoviePlayer::ControlMode::Hidden);
  EXPECT_FLOAT_EQ(movie_.lastBackground.r + movie_.lastBackground.g + movie_.lastBackground.b, 0.0f);
  EXPECT_FLOAT_EQ(movie_.lastBackground.a, 1.0f);
  EXPECT_EQ(splash_->counter, 1);

  engine_.RunFor(2);
  EXPECT_EQ(splash_->counter, 1);
  EXPECT_FALSE(splash_->loadNextScreen());

  movie_.playing = false;
  engine_.RunFrame();
  EXPECT_TRUE(splash_->loadNextScreen());
  engine_.RunFrames(3);
  EXPECT_TRUE(MainActive());
  EXPECT_EQ(mainBuilt_, 1);
  EXPECT_EQ(movie_.played.size(), 1u);
}

// An empty video0 plays nothing; the next scene is still requested on the second frame.
TEST_F(UISplashMovieTest, EmptyVideoSkipsToTheNextSceneOnTheSecondFrame) {
  splash_->video0.clear();
  engine_.RunFrame();
  EXPECT_TRUE(movie_.played.empty());
  EXPECT_FALSE(splash_->loadNextScreen());
  engine_.RunFrame();
  EXPECT_TRUE(splash_->loadNextScreen());
  engine_.RunFrames(3);
  EXPECT_TRUE(MainActive());
}

}  // namespace
