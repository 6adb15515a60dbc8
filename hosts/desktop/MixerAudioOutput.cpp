/*
 * Plays the engine's audio channels through SDL_mixer and closes the device after a time of
 * silence. Each channel has a State with the wanted playback, which outlives the device: Update
 * closes it when nothing is audible, and Start or EnsureOpen opens it again and restarts the
 * loops. Positions are computed from now_ and the start time, not asked of the mixer.
 * SecondsToNextDue tells the caller how long it can leave Update uncalled.
 */
#include "hosts/desktop/MixerAudioOutput.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <SDL2/SDL_mixer.h>
#include <fmt/format.h>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Debug.h"

namespace {

// The playing time of a decoded chunk in the device's format.
double ChunkSeconds(const Mix_Chunk* chunk) {
  // Bytes divided by bytes per second: 176400 bytes at 44100 Hz, 2 channels and 16 bits last 1
  // second. It returns 0 when the length cannot be known, which the callers treat as no length.
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (!chunk || !Mix_QuerySpec(&frequency, &format, &channels) || frequency <= 0 || channels <= 0) return 0;
  int bytes = SDL_AUDIO_BITSIZE(format) / 8;
  return static_cast<double>(chunk->alen) / (static_cast<double>(frequency) * channels * std::max(1, bytes));
}

// Maps 0 to 1 onto the mixer's 0 to 128, so 0.5 becomes 64; values outside are clamped.
int MixerVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

MixerAudioOutput::MixerAudioOutput(std::function<double()> now, int chunkSamples)
    : now_(std::move(now)), chunkSamples_(chunkSamples) {
  // Remembers the format in use, which EnsureOpen asks for again. The query fills it in only while
  // the mixer is open.
  Mix_QuerySpec(&frequency_, &format_, &deviceChannels_);
}

bool MixerAudioOutput::EnsureOpen() {
  if (open_) return true;
  if (Mix_OpenAudio(frequency_, format_, deviceChannels_, chunkSamples_) != 0) {
    engine::Debug::LogError(fmt::format("Audio: cannot open the device again ({})", Mix_GetError()));
    return false;
  }
  // Set before the loops are restarted below, so that Start does not come back here to open the
  // device.
  open_ = true;
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  if (frequency != frequency_ || format != format_ || channels != deviceChannels_) {
    engine::Debug::LogWarning(fmt::format("Audio: the device opened again at {} Hz, {} channels (was {} Hz, {})",
                                          frequency, channels, frequency_, deviceChannels_));
  }
  // Closing the mixer gave up its channels, so they are allocated again before anything plays on
  // them.
  if (mixerChannels_ > 0) Mix_AllocateChannels(mixerChannels_);
  // Muted music went on looping while the device was closed: it starts over.
  for (auto& [id, s] : channels_) {
    if (s.playing && !s.paused && s.loop && s.chunk) Start(s);
  }
  return true;
}

// Only the device goes: the channel states and decoded chunks stay, which lets EnsureOpen start
// the loops again.
void MixerAudioOutput::CloseDevice() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  open_ = false;
}

bool MixerAudioOutput::Audible(const State& s) const {
  // A muted clip that does not loop still ends on the device's time (its end is reported then):
  // only muted music that loops counts as silence.
  return open_ && s.playing && !s.paused && (s.volume > 0 || !s.loop) && Mix_Playing(s.mixer) != 0;
}

// Playback is halted before the chunks it reads from are freed. Failed loads are kept as null and
// skipped.
MixerAudioOutput::~MixerAudioOutput() {
  if (open_) Mix_HaltChannel(-1);
  for (auto& [id, s] : channels_) FreeSamples(s);
  for (auto& [path, chunk] : chunks_) {
    if (chunk) Mix_FreeChunk(chunk);
  }
}

MixerAudioOutput::State* MixerAudioOutput::Find(Channel channel) {
  auto it = channels_.find(channel);
  return it == channels_.end() ? nullptr : &it->second;
}

const MixerAudioOutput::State* MixerAudioOutput::Find(Channel channel) const {
  auto it = channels_.find(channel);
  return it == channels_.end() ? nullptr : &it->second;
}

// Takes the lowest free mixer channel: with 0 and 2 in use it is 1. The id returned is a separate
// running number, so the id of a closed channel does not lead to the one that took over its mixer
// channel.
engine::IAudioOutput::Channel MixerAudioOutput::OpenChannel(std::string_view name) {
  // A mixer channel no open channel uses (closed ones are reused).
  int mixer = 0;
  while (std::any_of(channels_.begin(), channels_.end(), [&](const auto& c) { return c.second.mixer == mixer; })) {
    ++mixer;
  }
  // While the device is closed only the number is noted; EnsureOpen allocates the channels.
  if (mixer >= mixerChannels_) mixerChannels_ = open_ ? Mix_AllocateChannels(mixer + 1) : mixer + 1;
  Channel id = next_++;
  State& s = channels_[id];
  s.name = std::string(name);
  s.mixer = mixer;
  return id;
}

// The chunk points into s.samples without a copy, so playback stops first, then the chunk goes,
// then the buffer. s.chunk is not reset here: callers give it a new value or drop the state.
void MixerAudioOutput::FreeSamples(State& s) {
  if (!s.samplesChunk) return;
  if (open_) Mix_HaltChannel(s.mixer);
  Mix_FreeChunk(s.samplesChunk);
  s.samplesChunk = nullptr;
  s.samples.clear();
}

void MixerAudioOutput::PlaySamples(Channel channel, std::vector<int16_t> pcm) {
  State* s = Find(channel);
  if (!s || !EnsureOpen()) return;
  if (open_) Mix_HaltChannel(s->mixer);
  FreeSamples(*s);
  // Moved into the state before the chunk is made, since the chunk refers to this buffer. The
  // samples are played as they are, without conversion to the device's format.
  s->samples = std::move(pcm);
  s->samplesChunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(s->samples.data()),
                                      static_cast<Uint32>(s->samples.size() * sizeof(int16_t)));
  s->chunk = s->samplesChunk;
  s->length = ChunkSeconds(s->chunk);
  s->loop = false;
  if (s->chunk) Start(*s);
}

void MixerAudioOutput::CloseChannel(Channel channel) {
  if (State* s = Find(channel)) {
    if (open_) Mix_HaltChannel(s->mixer);
    FreeSamples(*s);
    channels_.erase(channel);
  }
}

// Each path is decoded once. A failure is stored as null, so it is logged once and the file is not
// tried again.
Mix_Chunk* MixerAudioOutput::Load(const engine::AudioClip& clip) {
  auto it = chunks_.find(clip.path);
  if (it != chunks_.end()) return it->second;
  std::filesystem::path file = engine::Resources::root() / clip.path;
  Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
  if (!chunk) {
    engine::Debug::LogError(fmt::format("Audio: cannot load {} ({})", file.string(), Mix_GetError()));
  }
  chunks_[clip.path] = chunk;
  return chunk;
}

void MixerAudioOutput::Start(State& s) {
  quietSince_ = -1;
  if (!open_) {
    s.playing = true;  // EnsureOpen starts it (once)
    s.paused = false;
    if (!EnsureOpen()) s.playing = false;
    // Opening the device has already started a looping channel, and playing it again would start
    // it twice. A clip that does not loop goes on below.
    if (open_ && Mix_Playing(s.mixer)) return;
  }
  // Set before playing, as the mixer channel still has the volume of its last use.
  Mix_Volume(s.mixer, MixerVolume(s.volume));
  if (Mix_PlayChannel(s.mixer, s.chunk, s.loop ? -1 : 0) < 0) {
    engine::Debug::LogError(fmt::format("Audio: cannot play on {} ({})", s.name, Mix_GetError()));
    s.playing = false;
    return;
  }
  s.playing = true;
  s.paused = false;
  s.startedAt = now_();
}

void MixerAudioOutput::Play(Channel channel, const engine::AudioClip& clip, float volume, bool loop) {
  State* s = Find(channel);
  // Clips are decoded into the open device's format.
  if (!s || !EnsureOpen()) return;
  if (open_) Mix_HaltChannel(s->mixer);
  FreeSamples(*s);
  s->chunk = Load(clip);
  s->length = s->chunk ? ChunkSeconds(s->chunk) : 0;
  s->volume = volume;
  s->loop = loop;
  // If the clip could not be loaded, the channel is left stopped rather than marked as playing.
  s->playing = false;
  s->paused = false;
  if (s->chunk) Start(*s);
}

void MixerAudioOutput::Stop(Channel channel) {
  if (State* s = Find(channel)) {
    if (open_) Mix_HaltChannel(s->mixer);
    s->playing = s->paused = false;
  }
}

void MixerAudioOutput::SetPaused(Channel channel, bool paused) {
  State* s = Find(channel);
  if (!s || !s->playing || s->paused == paused) return;
  if (paused) {
    // Taken before s->paused changes, because Position returns this stored value once the channel
    // is paused.
    s->pausedPosition = Position(channel);
    if (open_) Mix_Pause(s->mixer);
  } else if (!open_) {
    // The device closed while it was paused: it starts over.
    Start(*s);
    return;
  } else {
    Mix_Resume(s->mixer);
    // Shifts the start so that the pause does not count: paused at 3 s and resumed when the clock
    // says 20, the start becomes 17.
    s->startedAt = now_() - s->pausedPosition;
  }
  s->paused = paused;
}

void MixerAudioOutput::SetVolume(Channel channel, float volume) {
  if (State* s = Find(channel)) {
    s->volume = volume;
    // Music unmuted after the device closed: open it, and the loop starts over.
    if (!open_ && volume > 0 && s->playing && !s->paused && s->loop) EnsureOpen();
    if (open_) Mix_Volume(s->mixer, MixerVolume(volume));
  }
}

// Turning looping on changes only the flag; Update starts the clip again when its pass ends.
void MixerAudioOutput::SetLoop(Channel channel, bool loop) {
  State* s = Find(channel);
  if (!s || s->loop == loop) return;
  s->loop = loop;
  if (!loop && open_ && s->playing && Mix_Playing(s->mixer) && s->length > 0) {
    // Let the current pass finish, then stop.
    double into = std::fmod(now_() - s->startedAt, s->length);
    // For a 4 s clip started 10 s ago, into is 2 and the channel stops in 2000 ms. At least 1 ms
    // is passed, since 0 would remove the limit. The start is then moved to 2 s ago, so that
    // Position goes on from there.
    Mix_ExpireChannel(s->mixer, std::max(1, static_cast<int>((s->length - into) * 1000)));
    s->startedAt = now_() - into;
  }
}

// With the device closed a loop still counts as playing, since it resumes when the device opens; a
// clip played once does not.
bool MixerAudioOutput::IsPlaying(Channel channel) const {
  const State* s = Find(channel);
  return s && s->playing && !s->paused && (open_ ? Mix_Playing(s->mixer) != 0 : s->loop);
}

double MixerAudioOutput::Position(Channel channel) const {
  const State* s = Find(channel);
  if (!s || !s->playing) return 0;
  if (s->paused) return s->pausedPosition;
  double t = now_() - s->startedAt;
  if (s->length <= 0) return 0;
  return s->loop ? std::fmod(t, s->length) : std::min(t, s->length);
}

// Restarts loops the mixer has let end, then measures the silence. quietSince_ is -1 while
// something is heard, and kCloseAfter seconds of unbroken silence close the device.
void MixerAudioOutput::Update() {
  if (!open_) return;
  bool heard = false;
  for (auto& [id, s] : channels_) {
    if (s.playing && !s.paused && s.loop && s.chunk && !Mix_Playing(s.mixer)) Start(s);
    heard = heard || Audible(s);
  }
  if (heard) {
    quietSince_ = -1;
  } else if (quietSince_ < 0) {
    quietSince_ = now_();
  } else if (now_() - quietSince_ >= kCloseAfter) {
    CloseDevice();
  }
}

// Infinity means no call to Update is needed for the audio's sake. During silence the result is
// the time left until the device closes.
double MixerAudioOutput::SecondsToNextDue() const {
  if (!open_) return std::numeric_limits<double>::infinity();
  const double now = now_();
  if (quietSince_ >= 0) return std::max(0.0, quietSince_ + kCloseAfter - now);
  double due = std::numeric_limits<double>::infinity();
  for (const auto& [id, s] : channels_) {
    // A clip that ends (or whose loop SDL_mixer does not run) is looked at again at its end.
    if (!s.playing || s.paused || s.length <= 0 || !Mix_Playing(s.mixer)) continue;
    const double into = now - s.startedAt;
    // A loop is due at the end of its current pass: 10 s into a 4 s clip, that is 12, so 2 s from
    // now. The added 0.01 s puts the look just after the end.
    const double end = s.loop ? (std::floor(into / s.length) + 1) * s.length : s.length;
    due = std::min(due, std::max(0.0, end - into) + 0.01);
  }
  // Nothing audible yet unnoticed: the next Update starts the quiet time.
  return std::isinf(due) ? 0.0 : due;
}
