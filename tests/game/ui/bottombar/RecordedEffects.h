#pragma once
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudioOutput.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/devices/Devices.h"
#include "engine/serialization/BindContext.h"
#include "engine/serialization/JsonFieldBinder.h"
#include "game/sound/SoundManager.h"

// A sound manager on an engine whose effect channel is recorded: each effect given to the
// constructor plays a clip named "Sfx/<effect>". Make it after the engine; Played() lists the
// clips played since the last call.
class RecordedEffects {
 public:
  RecordedEffects(engine::Engine& engine, const std::vector<SoundEffects>& effects) {
    engine::Devices::SetAudio(&Audio());
    Audio().ClearHistory();
    engine::Node* node = engine.CreateNode("SoundManager");
    SoundManager* sound = node->AddComponent<SoundManager>();
    engine.CreateNode("AudioSFX", node)->AddComponent<engine::AudioSource>();
    engine.CreateNode("AudioMusic", node)->AddComponent<engine::AudioSource>();
    engine::BindContext context("test", nullptr);
    engine::JsonFieldBinder::Bind(
        nlohmann::json::parse(R"({"_audioSFX": "SoundManager/AudioSFX", "_audioMusic": "SoundManager/AudioMusic"})"),
        engine::JsonPath(), *sound, "SoundManager", context);
    context.ResolveReferences(engine.activeScene().root());
    EXPECT_TRUE(context.TakeErrors().empty());
    for (SoundEffects effect : effects) {
      engine::AudioClip& clip = Clips()[effect];
      clip = engine::AudioClip{"Sfx/" + ToString(effect), "", 0.2f};
      sound->clips[effect] = &clip;
    }
  }
  ~RecordedEffects() { engine::Devices::SetAudio(nullptr); }
  RecordedEffects(const RecordedEffects&) = delete;
  RecordedEffects& operator=(const RecordedEffects&) = delete;

  // The effects played since the last call, by clip name.
  std::vector<std::string> Played() {
    std::vector<std::string> played;
    const std::string prefix = "AudioSFX play ";
    for (const std::string& line : Audio().history()) {
      if (line.rfind(prefix, 0) == 0) played.push_back(line.substr(prefix.size(), line.find(' ', prefix.size()) - prefix.size()));
    }
    Audio().ClearHistory();
    return played;
  }

 private:
  // The output and the clips outlive every engine's audio sources (test fixtures hold their
  // engine in a base class, destroyed after the fixture's own members).
  static engine::HeadlessAudioOutput& Audio() {
    static engine::HeadlessAudioOutput audio;
    return audio;
  }
  static std::map<SoundEffects, engine::AudioClip>& Clips() {
    static std::map<SoundEffects, engine::AudioClip> clips;
    return clips;
  }
};
