/*
 * Simulates playback with a clock instead of sound. Play stores the clock time at which the clip
 * began, and the position is worked out from it on demand, so nothing has to be called per frame
 * and a clip ends just by time passing. Queries go through RawPosition and Sounds, while changes
 * to a channel update its State and, for play, stop, pause and resume, add a history line.
 */
#include "engine/audio/HeadlessAudioOutput.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Time.h"

namespace engine {

HeadlessAudioOutput::HeadlessAudioOutput(std::function<double()> clock) : clock_(std::move(clock)) {}

double HeadlessAudioOutput::Now() const { return clock_ ? clock_() : Time::realtimeSinceStartup(); }

IAudioOutput::Channel HeadlessAudioOutput::OpenChannel(std::string_view name) {
  // Numbers start at 1 and are not reused, so a closed channel's number finds nothing and calls
  // with it do nothing.
  Channel channel = next_++;
  channels_[channel].name = std::string(name);
  return channel;
}

void HeadlessAudioOutput::CloseChannel(Channel channel) { channels_.erase(channel); }

void HeadlessAudioOutput::Play(Channel channel, const AudioClip& clip, float volume, bool loop) {
  State* s = Find(channel);
  if (!s) return;
  s->clip = clip.name;
  s->length = clip.length;
  s->volume = volume;
  s->loop = loop;
  s->playing = true;
  s->paused = false;
  s->startedAt = Now();
  s->pausedPosition = 0;
  Note(*s, fmt::format("play {} volume={} loop={}", s->clip, s->volume, s->loop));
}

void HeadlessAudioOutput::Stop(Channel channel) {
  State* s = Find(channel);
  // A clip that ran to its end still has playing set, so stopping it is noted in the history as
  // well.
  if (!s || !s->playing) return;
  s->playing = false;
  s->paused = false;
  Note(*s, "stop");
}

void HeadlessAudioOutput::SetPaused(Channel channel, bool paused) {
  State* s = Find(channel);
  if (!s || !s->playing || s->paused == paused) return;
  if (paused) {
    // Must be read before the flag below changes, because RawPosition picks its source by that
    // flag.
    s->pausedPosition = RawPosition(*s);
  } else {
    // Shifts the start so that the pause does not count: held at 3 seconds and resumed at clock
    // time 20, the clip gets startedAt 17 and goes on from 3.
    s->startedAt = Now() - s->pausedPosition;
  }
  s->paused = paused;
  Note(*s, paused ? "pause" : "resume");
}

void HeadlessAudioOutput::SetVolume(Channel channel, float volume) {
  if (State* s = Find(channel)) s->volume = volume;
}

void HeadlessAudioOutput::SetLoop(Channel channel, bool loop) {
  State* s = Find(channel);
  if (!s || s->loop == loop) return;
  // A clip that stops looping goes on from where it is in its current round.
  if (!loop && s->playing && s->length > 0) {
    // With a length of 4 and 10 seconds looped, this gives 2, so 2 more seconds play. Left at 10,
    // the clip would count as ended the moment looping is off.
    double at = std::fmod(RawPosition(*s), static_cast<double>(s->length));
    if (s->paused) {
      s->pausedPosition = at;
    } else {
      s->startedAt = Now() - at;
    }
  }
  s->loop = loop;
}

bool HeadlessAudioOutput::IsPlaying(Channel channel) const {
  const State* s = Find(channel);
  return s && Sounds(*s) && !s->paused;
}

double HeadlessAudioOutput::Position(Channel channel) const {
  const State* s = Find(channel);
  if (!s || !Sounds(*s)) return 0;
  double at = RawPosition(*s);
  // The raw position of a looping clip keeps growing, so it is folded into the length. A zero
  // length is kept out because fmod by zero gives NaN.
  return s->loop && s->length > 0 ? std::fmod(at, static_cast<double>(s->length)) : at;
}

double HeadlessAudioOutput::RawPosition(const State& s) const { return s.paused ? s.pausedPosition : Now() - s.startedAt; }

bool HeadlessAudioOutput::Sounds(const State& s) const {
  if (!s.playing) return false;
  if (s.loop) return true;
  return RawPosition(s) < static_cast<double>(s.length);
}

HeadlessAudioOutput::State* HeadlessAudioOutput::Find(Channel channel) {
  auto it = channels_.find(channel);
  return it == channels_.end() ? nullptr : &it->second;
}

const HeadlessAudioOutput::State* HeadlessAudioOutput::Find(Channel channel) const {
  auto it = channels_.find(channel);
  return it == channels_.end() ? nullptr : &it->second;
}

std::string HeadlessAudioOutput::Describe(const State& s) const {
  // Sounds comes first, so a clip past its end reads as stopped although playing is still set.
  const char* state = !Sounds(s) ? "stopped" : s.paused ? "paused" : "playing";
  return fmt::format("{} volume={} loop={} {}", s.clip.empty() ? "none" : s.clip, s.volume, s.loop, state);
}

std::string HeadlessAudioOutput::Snapshot(Channel channel) const {
  const State* s = Find(channel);
  return s ? Describe(*s) : std::string();
}

std::string HeadlessAudioOutput::Snapshot(std::string_view name) const {
  // The map is ordered by channel number, which grows with each opening, so the first match is the
  // oldest open channel.
  for (auto& [channel, s] : channels_) {
    if (s.name == name) return Describe(s);
  }
  return {};
}

std::vector<std::string> HeadlessAudioOutput::Report() const {
  std::vector<std::string> lines;
  for (auto& [channel, s] : channels_) lines.push_back(s.name + ": " + Describe(s));
  return lines;
}

void HeadlessAudioOutput::Note(const State& s, std::string_view what) {
  if (history_.size() >= kHistoryLimit) history_.erase(history_.begin());
  history_.push_back(fmt::format("{} {}", s.name, what));
}

}  // namespace engine
