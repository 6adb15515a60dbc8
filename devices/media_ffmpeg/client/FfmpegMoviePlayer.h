#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devices/media_ffmpeg/IMovieDecoder.h"
#include "devices/media_ffmpeg/client/FfmpegPlugin.h"
#include "engine/devices/IMoviePlayer.h"

// The full-screen movie on FFmpeg: Play opens the file and starts its clock (the host's real
// seconds), Update decodes the picture due now and ends the movie after its last frame. The
// host draws picture() over the phone on background() while isPlaying(), and hands it the
// user's taps and keys (OnInput), which cancel the movie unless its control mode is Hidden.
// onFinished runs from the engine's main-thread queue. With a sound output set, the movie's
// sound track is decoded whole when it starts and handed to it, and stopped when it ends.
// The decoder comes from the FFmpeg plugin, held from Play, and goes when the movie ends (with
// its frames and picture, and the plugin unless something else holds it); when the plugin
// cannot load, the movie fails at once.
class FfmpegMoviePlayer : public engine::IMoviePlayer {
 public:
  explicit FfmpegMoviePlayer(std::function<double()> now,
                             devices::FfmpegPlugin::Source plugin = devices::FfmpegPlugin::Get)
      : now_(std::move(now)), plugin_(std::move(plugin)) {}

  // Where the movie's sound goes: the device's rate and channels, a start taking interleaved
  // 16-bit samples, and a stop.
  struct SoundOutput {
    int rate = 0;
    int channels = 0;
    std::function<void(std::vector<int16_t> pcm)> start;
    std::function<void()> stop;
  };
  void SetSoundOutput(SoundOutput output) { sound_ = std::move(output); }

  void Play(const std::string& path, engine::Color background, ControlMode mode, Finished onFinished) override;
  void Stop() override;
  bool isPlaying() const override { return playing_; }

  // Decodes what is due (once per frame).
  void Update();
  // A tap or key while the movie plays; true when the movie took it (it always does while playing).
  bool OnInput();

  std::span<const uint8_t> picture() const { return decoder_ ? decoder_->rgba() : std::span<const uint8_t>(); }
  int width() const { return decoder_ ? decoder_->width() : 0; }
  int height() const { return decoder_ ? decoder_->height() : 0; }
  // Grows whenever the picture changes.
  uint64_t pictureSerial() const { return serial_; }
  engine::Color background() const { return background_; }
  double duration() const { return decoder_ ? decoder_->duration() : 0; }
  // True while a decoder is held (from Play until the movie ends).
  bool hasDecoder() const { return decoder_ != nullptr; }

 private:
  void Finish(const char* how);

  std::function<double()> now_;
  devices::FfmpegPlugin::Source plugin_;
  SoundOutput sound_;
  bool sounding_ = false;
  // Declared before the decoder it made, so that it goes after it.
  devices::FfmpegPlugin::Held held_;
  std::unique_ptr<IMovieDecoder> decoder_;
  bool playing_ = false;
  std::string path_;
  engine::Color background_ = engine::Color::black();
  ControlMode mode_ = ControlMode::Full;
  double start_ = 0;
  uint64_t serial_ = 0;
  Finished onFinished_;
};
