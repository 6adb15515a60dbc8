#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "devices/media_ffmpeg/IMovieDecoder.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// The pictures of a movie file, decoded with libavformat/libavcodec and converted to RGBA
// (libswscale) as its clock passes: AdvanceTo(t) shows the last frame due by t seconds. Its
// sound is decoded whole on request (DecodeSound, libswresample).
class FfmpegMovieDecoder : public IMovieDecoder {
 public:
  FfmpegMovieDecoder() = default;
  ~FfmpegMovieDecoder() override;
  FfmpegMovieDecoder(const FfmpegMovieDecoder&) = delete;
  FfmpegMovieDecoder& operator=(const FfmpegMovieDecoder&) = delete;

  // Opens the file's first video stream; false with the reason in error.
  bool Open(const std::filesystem::path& file, std::string& error) override;
  void Close() override;
  bool isOpen() const override { return codec_ != nullptr; }

  // Seconds of the movie (from the container; 0 when unknown).
  double duration() const override { return duration_; }
  int width() const override { return width_; }
  int height() const override { return height_; }
  // Decodes up to the last frame whose time is at most t (the first frame whatever its time);
  // true when the picture changed.
  bool AdvanceTo(double t) override;
  // True once every frame was shown.
  bool finished() const override { return finished_; }
  // The picture shown: width × height RGBA pixels, rows top to bottom.
  std::span<const uint8_t> rgba() const override {
    return {rgba_.data(), rgba_.empty() ? 0 : static_cast<std::size_t>(width_) * height_ * 4};
  }
  // Frames shown so far.
  int framesShown() const override { return framesShown_; }

  // The whole sound track of a movie file as interleaved signed 16-bit samples at this rate and
  // channel count; false (error set) when the file has no sound or it cannot be decoded.
  static bool DecodeSound(const std::filesystem::path& file, int rate, int channels, std::vector<int16_t>& pcm,
                          std::string& error);

 private:
  bool DecodeOne();
  void Convert();

  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  SwsContext* sws_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  int stream_ = -1;
  double timeBase_ = 0;
  double duration_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool pending_ = false;
  double pendingTime_ = 0;
  bool demuxerDone_ = false;
  bool finished_ = false;
  int framesShown_ = 0;
  // The picture, with room after it: libswscale's vector code may write a little past the
  // last row's end.
  std::vector<uint8_t> rgba_;
};
