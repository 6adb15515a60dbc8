/*
 * Runs one movie at a time, with Finish as the single exit for failure, natural end, cancel and
 * stop. Play takes the plugin and a decoder, starts any sound, then the clock. Update turns
 * elapsed time into pictures, raising serial_ when one changes.
 */
#include "devices/media_ffmpeg/client/FfmpegMoviePlayer.h"

#include <malloc.h>

#include <utility>

#include <fmt/format.h>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

void FfmpegMoviePlayer::Play(const std::string& path, engine::Color background, ControlMode mode,
                             Finished onFinished) {
  // Ends the running movie while path_ and onFinished_ are still its own, so its callback is not
  // lost to the new one.
  if (playing_) Stop();
  std::filesystem::path file(path);
  if (file.is_relative()) file = engine::Resources::root() / file;
  path_ = path;
  background_ = background;
  mode_ = mode;
  onFinished_ = std::move(onFinished);
  std::string error;
  held_ = plugin_();
  if (held_->api && held_->api->newMovieDecoder) {
    decoder_ = held_->api->newMovieDecoder();
  } else {
    error = held_->api ? "not a movie plugin" : held_->error;
  }
  if (!decoder_ || !decoder_->Open(file, error)) {
    engine::Debug::LogError(fmt::format("Movie: cannot play {} ({})", path, error));
    playing_ = true;
    Finish("failed");
    return;
  }
  engine::Debug::Log(fmt::format("Movie: {} ({}x{}, {:.2f} s)", path, decoder_->width(), decoder_->height(),
                                 decoder_->duration()));
  if (sound_.start && sound_.rate > 0 && sound_.channels > 0) {
    std::vector<int16_t> pcm;
    if (held_->api->decodeSound(file, sound_.rate, sound_.channels, pcm, error)) {
      sound_.start(std::move(pcm));
      sounding_ = true;
    }
  }
  playing_ = true;
  // Read after the sound track is decoded, so that time spent decoding does not skip the first
  // pictures.
  start_ = now_();
  if (decoder_->AdvanceTo(0)) ++serial_;
}

void FfmpegMoviePlayer::Update() {
  if (!playing_) return;
  double t = now_() - start_;
  if (decoder_->AdvanceTo(t)) ++serial_;
  // Both tests are needed: a 10 s movie whose last frame is due at 9.96 holds it until t reaches
  // 10. With an unknown duration of 0, it ends once the frames run out.
  if (decoder_->finished() && t >= decoder_->duration()) Finish("finished");
}

bool FfmpegMoviePlayer::OnInput() {
  if (!playing_) return false;
  if (mode_ != ControlMode::Hidden) Finish("cancelled");
  return true;
}

void FfmpegMoviePlayer::Stop() {
  if (playing_) Finish("stopped");
}

void FfmpegMoviePlayer::Finish(const char* how) {
  playing_ = false;
  const bool hadDecoder = decoder_ != nullptr;
  // The decoder goes before the plugin that made it.
  decoder_.reset();
  held_.reset();
  // The decoder's frames (13 MB for the splash) go back to the system, not to the allocator's
  // free lists.
  if (hadDecoder) malloc_trim(0);
  if (sounding_ && sound_.stop) sound_.stop();
  sounding_ = false;
  engine::Debug::Log(fmt::format("Movie: {} {}", how, path_));
  // Emptying the member first lets the callback start another movie without its own callback being
  // overwritten.
  Finished done = std::exchange(onFinished_, nullptr);
  if (!done) return;
  // Never from inside the caller's Play or Stop: the next host-event phase runs it.
  if (engine::Engine* engine = engine::Engine::current()) {
    engine->mainThread().Post(std::move(done));
  } else {
    done();
  }
}
