/*
 * Drives one channel of the host's audio output for a component. Setters store their value and
 * forward it only when a channel is open on the current output; Play opens that channel if needed
 * and hands over the stored clip, volume and loop flag. Each use first compares the remembered
 * output with Devices::audio(), since a channel number means something only to the output that
 * issued it.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Debug.h"
#include "engine/core/Node.h"
#include "engine/devices/Devices.h"
#include "engine/serialization/Fields.h"

namespace engine {

AudioSource::~AudioSource() {
  // The output may have been swapped since: only the one that opened the channel knows it.
  if (output_ && output_ == Devices::audio()) output_->CloseChannel(channel_);
}

IAudioOutput::Channel AudioSource::Channel() {
  IAudioOutput* output = Devices::audio();
  if (output_ != output) {
    output_ = output;
    channel_ = output->OpenChannel(node().name());
  }
  return channel_;
}

IAudioOutput* AudioSource::Current() {
  // Compares pointers only, so a swapped-out output is never dereferenced.
  if (output_ && output_ != Devices::audio()) output_ = nullptr;
  return output_;
}

void AudioSource::SetClip(const AudioClip* clip) {
  if (clip == clip_) return;
  Stop();
  clip_ = clip;
}

void AudioSource::SetVolume(float volume) {
  // A volume of 1.5 is stored as 1, and -0.2 as 0.
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (IAudioOutput* output = Current()) output->SetVolume(channel_, volume_);
}

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  if (IAudioOutput* output = Current()) output->SetLoop(channel_, loop_);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("Can not play a disabled audio source");
    return;
  }
  if (!clip_) return;
  IAudioOutput::Channel channel = Channel();
  output_->Play(channel, *clip_, volume_, loop_);
  paused_ = false;
}

void AudioSource::Stop() {
  // Cleared even without an output, so a later UnPause does nothing.
  paused_ = false;
  if (IAudioOutput* output = Current()) output->Stop(channel_);
}

void AudioSource::Pause() {
  IAudioOutput* output = Current();
  // A silent channel is not marked paused, so UnPause cannot act on a stopped or finished clip.
  if (!output || !output->IsPlaying(channel_)) return;
  output->SetPaused(channel_, true);
  paused_ = true;
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  if (IAudioOutput* output = Current()) output->SetPaused(channel_, false);
}

bool AudioSource::isPlaying() const {
  return output_ && output_ == Devices::audio() && output_->IsPlaying(channel_);
}

double AudioSource::time() const {
  return output_ && output_ == Devices::audio() ? output_->Position(channel_) : 0.0;
}

std::string AudioSource::Snapshot() const {
  // After an output swap a held clip reads "stopped", though paused_ may still be set.
  const char* state = isPlaying() ? "playing" : paused_ && output_ == Devices::audio() ? "paused" : "stopped";
  return fmt::format("{} volume={} loop={} {}", clip_ ? clip_->name : "none", volume_, loop_, state);
}

void AudioSource::Describe(Fields& f) { f("clip", clip_)("volume", volume_)("loop", loop_); }

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
