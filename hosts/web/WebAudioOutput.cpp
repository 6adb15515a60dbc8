/*
 * Plays clips on numbered channels through the page while keeping its own account of what plays
 * and where. A position is not stored while a clip runs: it is the time since started, and only a
 * pause freezes it in heldAt. IsPlaying and Position therefore answer from this state and the
 * clock without asking the page. Calls other than OpenChannel expect an id that it returned; most
 * ignore an unknown one.
 */
#include "hosts/web/WebAudioOutput.h"

#include <cmath>

#include <emscripten.h>

#include "engine/audio/AudioClip.h"

EM_JS(void, doda_web_audio_play, (int channel, const char* path, float volume, int loop, double offset), {
  DodaWeb.audioPlay(channel, UTF8ToString(path), volume, loop, offset);
});
EM_JS(void, doda_web_audio_stop, (int channel), { DodaWeb.audioStop(channel); });
EM_JS(void, doda_web_audio_volume, (int channel, float volume), { DodaWeb.audioVolume(channel, volume); });
EM_JS(void, doda_web_audio_loop, (int channel, int loop), { DodaWeb.audioLoop(channel, loop); });

double WebAudioOutput::Now() { return emscripten_get_now() / 1000.0; }

engine::IAudioOutput::Channel WebAudioOutput::OpenChannel(std::string_view) {
  // Ids only count up, so a closed channel's id does not come back for a later one.
  Channel c = next_++;
  channels_[c] = State{};
  return c;
}

void WebAudioOutput::CloseChannel(Channel channel) {
  doda_web_audio_stop(channel);
  channels_.erase(channel);
}

void WebAudioOutput::Play(Channel channel, const engine::AudioClip& clip, float volume, bool loop) {
  auto it = channels_.find(channel);
  if (it == channels_.end()) return;
  State& s = it->second;
  // The values follow State's field order, so a field added or moved there must be matched here.
  s = State{"/assets/" + clip.path, clip.length, volume, loop, true, false, Now(), 0};
  doda_web_audio_play(channel, s.path.c_str(), volume, loop, 0);
}

void WebAudioOutput::Stop(Channel channel) {
  auto it = channels_.find(channel);
  if (it == channels_.end()) return;
  it->second.playing = false;
  it->second.paused = false;
  doda_web_audio_stop(channel);
}

void WebAudioOutput::SetPaused(Channel channel, bool paused) {
  auto it = channels_.find(channel);
  if (it == channels_.end() || !it->second.playing || it->second.paused == paused) return;
  State& s = it->second;
  if (paused) {
    // The position must be taken before paused is set, because PositionOf returns the old heldAt
    // for a paused channel.
    s.heldAt = PositionOf(s);
    s.paused = true;
    doda_web_audio_stop(channel);
  } else {
    s.paused = false;
    // Moves the start back so that the position continues: resuming at time 100 with 3 seconds
    // held sets started to 97.
    s.started = Now() - s.heldAt;
    doda_web_audio_play(channel, s.path.c_str(), s.volume, s.loop, s.heldAt);
  }
}

void WebAudioOutput::SetVolume(Channel channel, float volume) {
  auto it = channels_.find(channel);
  if (it == channels_.end()) return;
  it->second.volume = volume;
  doda_web_audio_volume(channel, volume);
}

void WebAudioOutput::SetLoop(Channel channel, bool loop) {
  auto it = channels_.find(channel);
  if (it == channels_.end()) return;
  State& s = it->second;
  if (s.playing && !s.paused && s.loop && !loop && s.length > 0) {
    // The clip plays on from where the loop has got to.
    s.started = Now() - std::fmod(Now() - s.started, s.length);
  }
  s.loop = loop;
  doda_web_audio_loop(channel, loop);
}

double WebAudioOutput::PositionOf(const State& s) const {
  if (!s.playing) return 0;
  if (s.paused) return s.heldAt;
  double t = Now() - s.started;
  if (s.length <= 0) return t;
  return s.loop ? std::fmod(t, s.length) : std::min(t, s.length);
}

bool WebAudioOutput::IsPlaying(Channel channel) const {
  auto it = channels_.find(channel);
  if (it == channels_.end()) return false;
  const State& s = it->second;
  if (!s.playing || s.paused) return false;
  // A clip of unknown length (zero or less) counts as playing until it is stopped or paused, since
  // its end cannot be worked out from the clock.
  return s.loop || s.length <= 0 || Now() - s.started < s.length;
}

double WebAudioOutput::Position(Channel channel) const {
  auto it = channels_.find(channel);
  return it == channels_.end() ? 0 : PositionOf(it->second);
}
