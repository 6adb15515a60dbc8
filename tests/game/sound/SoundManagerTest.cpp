/*
 * Runs the sound manager against a headless audio output that records what each channel does. The
 * fixture builds one audio source for effects and one for music, binds them to the manager from
 * JSON and fills a few clip slots by hand. Tests call the play methods, advance the engine's clock
 * and compare channel snapshots or the command history. Volumes come from the SettingsManager
 * singleton, which is reset around each test together with the stored preferences.
 */
#include "game/sound/SoundManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/HeadlessAudioOutput.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/devices/Devices.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/serialization/BindContext.h"
#include "engine/serialization/JsonFieldBinder.h"
#include "game/ui/settings/SettingsManager.h"

namespace {

using engine::AudioClip;
using engine::AudioSource;

// A sound manager with its two channels ("AudioSFX", "AudioMusic") bound from data as the scene
// binds them, and clips for a few effects and tracks.
class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::PlayerPrefs::DeleteAll();
    SettingsManager::ResetInstanceForTests();
    // The headless output is installed before the audio sources are created, and taken out again
    // in TearDown because the device setting is global.
    engine::Devices::SetAudio(&output);
    engine::Node* node = engine.CreateNode("SoundManager");
    engine.CreateNode("AudioSFX", node)->AddComponent<AudioSource>();
    engine.CreateNode("AudioMusic", node)->AddComponent<AudioSource>();
    manager = node->AddComponent<SoundManager>();
    // No asset lookup is passed, since this data names scene nodes and no clips.
    engine::BindContext context("main.json", nullptr);
    engine::JsonFieldBinder::Bind(nlohmann::json::parse(R"({"_audioSFX": "SoundManager/AudioSFX",
                                                            "_audioMusic": "SoundManager/AudioMusic"})"),
                                  engine::JsonPath(), *manager, "SoundManager", context);
    // Binding reads the two node paths, and this step turns them into components by searching from
    // the scene root. The nodes must exist by then, and the errors are taken afterwards so that a
    // path that was not found is included.
    context.ResolveReferences(engine.activeScene().root());
    ASSERT_TRUE(context.TakeErrors().empty());
    manager->clips[SoundEffects::PopUp] = &popUp;
    manager->clips[SoundEffects::MenuTap] = &menuTap;
    manager->tracks[MusicTracks::LaunchIntro] = &intro;
    manager->tracks[MusicTracks::LuanchLoop] = &launchLoop;
  }
  void TearDown() override {
    engine::Devices::SetAudio(nullptr);
    SettingsManager::ResetInstanceForTests();
    engine::PlayerPrefs::DeleteAll();
  }

  std::string Sfx() const { return output.Snapshot(std::string_view("AudioSFX")); }
  std::string Music() const { return output.Snapshot(std::string_view("AudioMusic")); }

  engine::HeadlessAudioOutput output;  // outlives the engine's audio sources
  engine::Engine engine;
  SoundManager* manager = nullptr;
  // The last value is the length in seconds. It decides how long the headless output reports the
  // clip as playing, and the timed tests below rely on it.
  const AudioClip popUp{"Sfx/PopUp", "", 0.3f};
  const AudioClip menuTap{"Sfx/MenuTap", "", 0.2f};
  const AudioClip intro{"Music/LaunchIntro", "", 1.0f};
  const AudioClip launchLoop{"Music/LuanchLoop", "", 2.0f};
};

// Starting an effect stops the one still playing, so the second call logs a stop and then a play.
// None has no clip and logs just the stop, after which the snapshot still names the last clip.
TEST_F(SoundManagerTest, OneEffectAtATimeAndAnEmptySlotOnlyStops) {
  manager->PlayAudioSFX(SoundEffects::PopUp);
  manager->PlayAudioSFX(SoundEffects::MenuTap);
  EXPECT_EQ(Sfx(), "Sfx/MenuTap volume=1 loop=false playing");
  manager->PlayAudioSFX(SoundEffects::None);
  EXPECT_EQ(Sfx(), "Sfx/MenuTap volume=1 loop=false stopped");
  EXPECT_EQ(output.history(), (std::vector<std::string>{"AudioSFX play Sfx/PopUp volume=1 loop=false",
                                                          "AudioSFX stop",
                                                          "AudioSFX play Sfx/MenuTap volume=1 loop=false",
                                                          "AudioSFX stop"}));
  // A clip of the screen's own plays on the same channel.
  const AudioClip own{"Sfx/Kissing", "", 1};
  manager->PlayAudioSFX(&own);
  EXPECT_EQ(Sfx(), "Sfx/Kissing volume=1 loop=false playing");
}

// Setting changes reach sounds that are already playing. Muting sets both channels to volume 0
// without stopping them, and unmuting restores the stored values: effects go 0.5, 0, 0.5 and music
// goes 1, 0, 0.75.
TEST_F(SoundManagerTest, VolumesFollowTheSettingsAndMuteKeepsThem) {
  SettingsManager& settings = SettingsManager::instance();
  settings.Init();
  settings.SetVolumeSFX(0.5f);
  manager->PlayAudioSFX(SoundEffects::PopUp);
  manager->PlayAudioMusic(MusicTracks::LuanchLoop, true);
  EXPECT_EQ(Sfx(), "Sfx/PopUp volume=0.5 loop=false playing");
  EXPECT_EQ(Music(), "Music/LuanchLoop volume=1 loop=true playing");

  settings.SetMuteOn(true);
  EXPECT_EQ(Sfx(), "Sfx/PopUp volume=0 loop=false playing");
  EXPECT_EQ(Music(), "Music/LuanchLoop volume=0 loop=true playing");
  settings.SetVolumeMusic(0.75f);  // stored, still overridden by mute
  EXPECT_EQ(Music(), "Music/LuanchLoop volume=0 loop=true playing");
  settings.SetMuteOn(false);
  EXPECT_EQ(Sfx(), "Sfx/PopUp volume=0.5 loop=false playing");
  EXPECT_EQ(Music(), "Music/LuanchLoop volume=0.75 loop=true playing");
}

// The callback is not a one-time event: the manager calls it on each frame in which the music is
// silent, until another PlayAudioMusic call replaces it.
TEST_F(SoundManagerTest, MusicDoneCallbackFiresOnEverySilentFrameUntilReplaced) {
  int calls = 0;
  manager->PlayAudioMusic(MusicTracks::LaunchIntro, false, [&] { ++calls; });
  engine.RunFor(0.9);
  EXPECT_EQ(calls, 0);
  engine.RunFor(0.2);  // the one-second intro ends within these frames
  // The count is taken as it stands because it depends on how many frames fell after the end of
  // the clip. The next five silent frames must then add exactly five.
  int afterEnd = calls;
  EXPECT_GE(afterEnd, 1);
  engine.RunFrames(5);
  EXPECT_EQ(calls, afterEnd + 5);

  manager->PlayAudioMusic(MusicTracks::LuanchLoop, false);  // no callback replaces it
  // Three seconds outlast the two-second clip, so the music falls silent again, this time without
  // a callback to run.
  engine.RunFor(3);
  EXPECT_EQ(calls, afterEnd + 5);
  EXPECT_EQ(Music(), "Music/LuanchLoop volume=1 loop=false stopped");
}

// The usual way to chain tracks. The callback calls PlayAudioMusic on the manager that is running
// it, so the manager must cope with its stored callback being replaced during the call. The
// looping track has no callback and is never silent here, hence a single call.
TEST_F(SoundManagerTest, IntroCallbackStartingTheLoopFiresOnce) {
  int calls = 0;
  manager->PlayAudioMusic(MusicTracks::LaunchIntro, false, [&] {
    ++calls;
    manager->PlayAudioMusic(MusicTracks::LuanchLoop, true);
  });
  engine.RunFor(5);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Music(), "Music/LuanchLoop volume=1 loop=true playing");
}

// A pause makes the callback fire once per frame, here twice, and resuming ends that without
// dropping the music. A callback that starts another track would therefore also start it on a
// pause.
TEST_F(SoundManagerTest, PausedMusicCountsAsSilentAndResumes) {
  int calls = 0;
  manager->PlayAudioMusic(MusicTracks::LuanchLoop, true, [&] { ++calls; });
  engine.RunFrames(3);
  EXPECT_EQ(calls, 0);
  manager->PauseMusic(true);
  EXPECT_EQ(Music(), "Music/LuanchLoop volume=1 loop=true paused");
  engine.RunFrames(2);
  EXPECT_EQ(calls, 2);
  manager->PauseMusic(false);
  engine.RunFrames(2);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Music(), "Music/LuanchLoop volume=1 loop=true playing");
}

TEST_F(SoundManagerTest, SceneClipsComeFromTheAssetsWithTheirLengths) {
  engine::Resources::SetRoot(std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path() /
                             "assets");
  // This context gets the asset lookup, because the data names clips that must be loaded.
  engine::BindContext context("main.json", &engine::Resources::lookup());
  // A null entry clears its slot, which is how None ends up without a clip.
  engine::JsonFieldBinder::Bind(nlohmann::json::parse(R"({"clips": {"PopUp": "Sfx/PopUp", "None": null},
                                                          "tracks": {"LaunchIntro": "Music/LaunchIntro"}})"),
                                engine::JsonPath(), *manager, "SoundManager", context);
  auto errors = context.TakeErrors();
  ASSERT_TRUE(errors.empty()) << errors.front().ToString();
  const AudioClip* clip = manager->clips[SoundEffects::PopUp];
  ASSERT_NE(clip, nullptr);
  // Also keeps the running time below, the length less 0.05 seconds, above zero.
  EXPECT_GT(clip->length, 0.05f);
  EXPECT_EQ(manager->clips[SoundEffects::None], nullptr);
  EXPECT_EQ(manager->clips[SoundEffects::MenuTap], &menuTap);  // not named: left as it was

  manager->PlayAudioSFX(SoundEffects::PopUp);
  // The two steps bracket the end of the clip: with a length of 0.3 seconds it is still playing at
  // 0.25 and has stopped by 0.35.
  engine.RunFor(clip->length - 0.05);
  EXPECT_EQ(Sfx(), "Sfx/PopUp volume=1 loop=false playing");
  engine.RunFor(0.1);
  EXPECT_EQ(Sfx(), "Sfx/PopUp volume=1 loop=false stopped");

  int done = 0;
  manager->PlayAudioMusic(MusicTracks::LaunchIntro, false, [&] { ++done; });
  engine.RunFor(manager->tracks[MusicTracks::LaunchIntro]->length - 0.1);
  EXPECT_EQ(done, 0);
  engine.RunFor(0.2);
  // The exact count depends on the number of silent frames after the end, so more than zero is
  // enough.
  EXPECT_GT(done, 0);
  engine::Resources::Clear();
}

}  // namespace
