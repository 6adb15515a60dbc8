#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <sys/stat.h>

#include "devices/media_ffmpeg/FfmpegMovieDecoder.h"
#include "devices/media_ffmpeg/client/FfmpegMoviePlayer.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/devices/Devices.h"
#include "hosts/desktop/MixerAudioOutput.h"
#include "hosts/desktop/XdgUrlOpener.h"
#include "tests/hosts/desktop/DesktopTestHost.h"

namespace {

using engine::Vector2;

std::filesystem::path Splash() { return DesktopTestHost::SourceDir() / "assets/Videos/KorvaneSplash.mp4"; }

TEST(FfmpegMovieDecoderTest, DecodesTheSplashFrameByFrameToItsEnd) {
  FfmpegMovieDecoder d;
  std::string error;
  ASSERT_TRUE(d.Open(Splash(), error)) << error;
  EXPECT_EQ(d.width(), 540);
  EXPECT_EQ(d.height(), 960);
  EXPECT_NEAR(d.duration(), 3.5, 0.1);
  EXPECT_TRUE(d.AdvanceTo(0));
  EXPECT_EQ(d.framesShown(), 1);
  EXPECT_FALSE(d.AdvanceTo(0)) << "nothing new is due at the same time";
  EXPECT_TRUE(d.AdvanceTo(1.0));
  int atOne = d.framesShown();
  EXPECT_GT(atOne, 10);
  EXPECT_LT(atOne, 70);
  // The picture is a picture (not all one value).
  const auto& px = d.rgba();
  ASSERT_EQ(px.size(), 540u * 960 * 4);
  EXPECT_NE(std::count(px.begin(), px.end(), px[0]), static_cast<long>(px.size()));
  // One call jumps from 1 s to far past the 3.5 s end. The count must still exceed three times the
  // count at 1 s, so frames passed over on the way are counted too, not just the one left showing.
  d.AdvanceTo(100);
  EXPECT_TRUE(d.finished());
  EXPECT_GT(d.framesShown(), atOne * 3);
}

TEST(FfmpegMovieDecoderTest, RefusesWhatIsNotAMovie) {
  auto junk = std::filesystem::temp_directory_path() / "doda-not-a-movie.mp4";
  // The temporary stream closes at the end of the statement, so the text is in the file before
  // Open reads it.
  std::ofstream(junk) << "not a movie";
  for (const auto& file : {junk, std::filesystem::path("/nonexistent/movie.mp4")}) {
    FfmpegMovieDecoder d;
    std::string error;
    EXPECT_FALSE(d.Open(file, error)) << file;
    EXPECT_FALSE(error.empty());
    // After a failed Open the decoder must still accept AdvanceTo and report no new frame.
    EXPECT_FALSE(d.AdvanceTo(1));
  }
  std::filesystem::remove(junk);
}

class DesktopMovieTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(host->error(), ""); }
  DesktopTestHost host;
  // Counts the completion callbacks of Play. The tests take one more Step before reading it, so a
  // callback may arrive a frame after the movie has ended.
  int finished = 0;
};

TEST_F(DesktopMovieTest, TheMovieCoversThePhoneAndATapCancelsIt) {
  engine::IMoviePlayer* movie = engine::Devices::movie();
  ASSERT_EQ(movie, &host->movie());
  movie->Play(Splash().string(), engine::Color::black(), engine::IMoviePlayer::ControlMode::CancelOnInput,
              [this] { ++finished; });
  EXPECT_TRUE(movie->isPlaying());
  // Channel -1 makes SDL_mixer count all playing channels, so 1 means the movie's sound is the
  // sole one.
  EXPECT_EQ(Mix_Playing(-1), 1) << "the movie's sound plays";
  host->Step();
  SDL_Surface* shot = host->Capture();
  ASSERT_NE(shot, nullptr);
  // Some of the phone shows the movie's picture (not the black phone background).
  int lit = 0;
  for (int y = 0; y < shot->h; y += 8) {
    for (int x = 0; x < shot->w; x += 8) {
      SDL_Color c = DesktopTestHost::PixelAt(shot, {static_cast<float>(x), static_cast<float>(y)});
      // The comparison adds 0 or 1 per sampled pixel. The frame colour 16, 16, 20 that the render
      // test expects sums to 52 and so does not count as lit.
      lit += c.r + c.g + c.b > 60;
    }
  }
  SDL_FreeSurface(shot);
  EXPECT_GT(lit, 100);

  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 100;
  SDL_PushEvent(&e);
  host->Step();
  EXPECT_FALSE(movie->isPlaying());
  EXPECT_EQ(Mix_Playing(-1), 0) << "and stops with it";
  EXPECT_TRUE(host.Printed("Movie: cancelled"));
  host->Step();
  EXPECT_EQ(finished, 1);
}

TEST_F(DesktopMovieTest, AHiddenMoviePlaysToItsEndAndABadOneEndsAtOnce) {
  engine::IMoviePlayer* movie = engine::Devices::movie();
  // Play returns with nothing playing when the file cannot be opened, yet the callback must still
  // run once, or a caller waiting for the movie's end would wait for ever.
  movie->Play("/nonexistent.mp4", engine::Color::black(), engine::IMoviePlayer::ControlMode::Hidden,
              [this] { ++finished; });
  EXPECT_FALSE(movie->isPlaying());
  EXPECT_TRUE(host.RunUntil("Movie: failed", 1));
  host->Step();
  EXPECT_EQ(finished, 1);

  movie->Play(Splash().string(), engine::Color::black(), engine::IMoviePlayer::ControlMode::Hidden,
              [this] { ++finished; });
  double start = host->now();
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&k);
  host->Step();
  EXPECT_TRUE(movie->isPlaying()) << "a hidden movie takes no input";
  EXPECT_TRUE(host.RunUntil("Movie: finished", 6));
  EXPECT_NEAR(host->now() - start, 3.5, 0.5);
  host->Step();
  EXPECT_EQ(finished, 2);
}

TEST(XdgUrlOpenerTest, TheAddressIsOneArgumentAndNothingInItIsInterpreted) {
  auto dir = std::filesystem::temp_directory_path() / ("doda-url-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto program = dir / "fake-xdg-open";
  auto out = dir / "args";
  // The script writes its argument count and then each argument on its own line, because printf
  // repeats its format. A URL split at a space would give a first line other than 1.
  std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << out.string() << "'\n";
  chmod(program.c_str(), 0755);
  XdgUrlOpener opener(program.string());
  for (std::string url : {"https://example.com/a b?x=1&y=2", "https://example.com/;touch $(pwd)/pwned `id` | cat"}) {
    opener.OpenURL(url);
    // WaitAll gives one exit status per program started since the last call. Waiting also ensures
    // that the script has finished writing before its output is read.
    ASSERT_EQ(opener.WaitAll(), std::vector<int>{0}) << url;
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "1\n" + url + "\n");
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
  // Addresses that would read as an option or carry control characters are refused.
  for (std::string bad : {"--help", "", "https://x/\nrm"}) {
    opener.OpenURL(bad);
    EXPECT_TRUE(opener.WaitAll().empty()) << bad;
  }
  // A program that is not there: an error line and the failure handler (the app's message),
  // nothing thrown.
  XdgUrlOpener missing((dir / "missing").string());
  std::vector<std::string> failed;
  missing.SetOnFailed([&](const std::string& url, const std::string&) { failed.push_back(url); });
  missing.OpenURL("https://example.com");
  EXPECT_TRUE(missing.WaitAll().empty());
  EXPECT_EQ(failed, std::vector<std::string>{"https://example.com"});
  std::filesystem::remove_all(dir);
}

// Once nothing is heard (nothing plays, or only muted music) for a while, the sound device
// closes: its thread stops waking for buffers of silence. The next sound opens it again, and
// unmuted music that looped on meanwhile plays again. The host's clock is the fixed-step one;
// the device's end of a clip is only waited for with a bound.
TEST(MixerAudioOutputTest, TheDeviceClosesWhileNothingIsHeardAndOpensForTheNextSound) {
  DesktopTestHost host;
  ASSERT_EQ(host->error(), "");
  MixerAudioOutput* out = host->audio();
  ASSERT_NE(out, nullptr) << "the dummy audio driver opens";
  engine::AudioClip beep{"Beep", "sounds/Beep.wav", 0.4f};
  auto sfx = out->OpenChannel("AudioSFX");
  auto music = out->OpenChannel("AudioMusic");
  host.RunFor(MixerAudioOutput::kCloseAfter + 0.5);
  EXPECT_FALSE(out->deviceOpen()) << "nothing played";
  EXPECT_EQ(host->SecondsToNextWork() > 1000, true) << "a closed device has nothing due";

  out->Play(sfx, beep, 1, false);
  EXPECT_TRUE(out->deviceOpen());
  EXPECT_TRUE(out->IsPlaying(sfx));
  // The clip plays on the device's own (real) clock; the host's stays still meanwhile.
  for (int i = 0; i < 300 && out->IsPlaying(sfx); ++i) {
    SDL_Delay(10);
    out->Update();
  }
  ASSERT_FALSE(out->IsPlaying(sfx));

  out->Play(music, beep, 0, true);
  host.RunFor(MixerAudioOutput::kCloseAfter + 0.5);
  EXPECT_FALSE(out->deviceOpen()) << "muted music is not heard";
  EXPECT_TRUE(out->IsPlaying(music)) << "it still plays for the app";
  out->SetVolume(music, 1);
  EXPECT_TRUE(out->deviceOpen());
  EXPECT_TRUE(out->IsPlaying(music));
  host.RunFor(0.5);
  EXPECT_TRUE(out->deviceOpen()) << "heard music keeps it open";
  out->Stop(music);
  out->CloseChannel(sfx);
  out->CloseChannel(music);
}

TEST(MixerAudioOutputTest, ChannelsPlayPauseStopAndEndOnTheSoundDevice) {
  // The sound device plays in real time: the host's clock must follow it.
  DesktopOptions real = DesktopTestHost::Options();
  real.fixedStep = 0;
  DesktopTestHost host{real};
  ASSERT_EQ(host->error(), "");
  MixerAudioOutput* out = host->audio();
  ASSERT_NE(out, nullptr) << "the dummy audio driver opens";
  EXPECT_EQ(engine::Devices::audio(), out);
  engine::AudioClip beep{"Beep", "sounds/Beep.wav", 0.4f};
  auto sfx = out->OpenChannel("AudioSFX");
  auto music = out->OpenChannel("AudioMusic");
  EXPECT_NE(sfx, music);
  out->Play(sfx, beep, 0.5f, false);
  out->Play(music, beep, 1, true);
  EXPECT_TRUE(out->IsPlaying(sfx));
  // The audio thread plays on the real clock: on a loaded machine it may fall behind the wall.
  for (int i = 0; i < 200 && out->Position(sfx) <= 0.1; ++i) SDL_Delay(10);
  EXPECT_GT(out->Position(sfx), 0.1);
  out->SetPaused(sfx, true);
  EXPECT_FALSE(out->IsPlaying(sfx));
  double held = out->Position(sfx);
  SDL_Delay(100);
  EXPECT_DOUBLE_EQ(out->Position(sfx), held);
  out->SetPaused(sfx, false);
  EXPECT_TRUE(out->IsPlaying(sfx));
  // The host is not stepped here, so the loop calls Update itself. It gives the clip up to 300
  // waits of 10 ms, about 3 s.
  for (int i = 0; i < 300 && out->IsPlaying(sfx); ++i) {
    SDL_Delay(10);
    out->Update();
  }
  EXPECT_FALSE(out->IsPlaying(sfx)) << "a clip that does not loop ends";
  EXPECT_TRUE(out->IsPlaying(music)) << "a looping one goes on";
  // This channel kept running while the other was paused, so it has played for longer than one
  // pass of the clip. A position below 0.4 shows that it starts again with each pass instead of
  // adding up.
  EXPECT_LT(out->Position(music), 0.4);
  out->Stop(music);
  EXPECT_FALSE(out->IsPlaying(music));
  // Stop returns the position to 0, whereas the pause above held it.
  EXPECT_EQ(out->Position(music), 0);
  // A clip that does not load: an error line and silence.
  out->Play(sfx, engine::AudioClip{"Missing", "sounds/Missing.wav", 1}, 1, false);
  EXPECT_FALSE(out->IsPlaying(sfx));
  EXPECT_TRUE(host.Printed("Audio: cannot load"));
  out->CloseChannel(sfx);
  out->CloseChannel(music);
}

}  // namespace
