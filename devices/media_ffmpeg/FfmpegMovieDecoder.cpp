/*
 * Turns a movie file into RGBA pictures as a clock passes and, separately, into one block of
 * 16-bit sound. Open sets up the demuxer, the decoder and the picture buffer; the caller then
 * passes a growing time to AdvanceTo, which pulls frames through DecodeOne and hands the due ones
 * to Convert. A frame decoded too early waits in frame_ until its time comes. DecodeSound shares
 * none of this state: it opens the file for itself and frees what it opened before returning.
 */
#include "devices/media_ffmpeg/FfmpegMovieDecoder.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// Bytes added after the last row of rgba_ and left out of the span rgba() returns. A 640 × 360
// picture takes 921600 bytes, so its buffer gets 921856.
constexpr std::size_t kSlack = 256;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

}  // namespace

FfmpegMovieDecoder::~FfmpegMovieDecoder() { Close(); }

// Open starts with this and its later failure paths end with it, so it must cope with a half-built
// state. The flags and counters are reset too, or a second movie would start as already finished.
void FfmpegMovieDecoder::Close() {
  if (sws_) sws_freeContext(sws_);
  sws_ = nullptr;
  if (frame_) av_frame_free(&frame_);
  if (packet_) av_packet_free(&packet_);
  if (codec_) avcodec_free_context(&codec_);
  if (format_) avformat_close_input(&format_);
  stream_ = -1;
  pending_ = demuxerDone_ = finished_ = false;
  framesShown_ = 0;
  width_ = height_ = 0;
  duration_ = 0;
  // The picture's memory goes too: the splash movie is played once.
  std::vector<uint8_t>().swap(rgba_);
}

bool FfmpegMovieDecoder::Open(const std::filesystem::path& file, std::string& error) {
  Close();
  int rc = avformat_open_input(&format_, file.c_str(), nullptr, nullptr);
  if (rc < 0) {
    error = AvError(rc);
    format_ = nullptr;
    return false;
  }
  if ((rc = avformat_find_stream_info(format_, nullptr)) < 0) {
    error = AvError(rc);
    Close();
    return false;
  }
  const AVCodec* decoder = nullptr;
  stream_ = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (stream_ < 0 || !decoder) {
    error = "no video stream";
    Close();
    return false;
  }
  AVStream* stream = format_->streams[stream_];
  codec_ = avcodec_alloc_context3(decoder);
  // A short full-screen clip needs no decoder thread per core (each holds frames in memory).
  if (codec_) codec_->thread_count = 2;
  if (!codec_ || avcodec_parameters_to_context(codec_, stream->codecpar) < 0 ||
      (rc = avcodec_open2(codec_, decoder, nullptr)) < 0) {
    error = codec_ ? AvError(rc) : "out of memory";
    Close();
    return false;
  }
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  width_ = codec_->width;
  height_ = codec_->height;
  timeBase_ = av_q2d(stream->time_base);
  if (format_->duration > 0) {
    duration_ = static_cast<double>(format_->duration) / AV_TIME_BASE;
  } else if (stream->duration > 0) {
    duration_ = static_cast<double>(stream->duration) * timeBase_;
  }
  if (!frame_ || !packet_ || width_ <= 0 || height_ <= 0) {
    error = "bad video stream";
    Close();
    return false;
  }
  rgba_.assign(static_cast<std::size_t>(width_) * height_ * 4 + kSlack, 0);
  return true;
}

// Fills frame_ with the next picture in output order. The decoder is asked first, because one
// packet may yield no frame or several; when it wants more input, a packet is read, and those of
// other streams are dropped.
bool FfmpegMovieDecoder::DecodeOne() {
  while (true) {
    int rc = avcodec_receive_frame(codec_, frame_);
    if (rc == 0) return true;
    if (rc != AVERROR(EAGAIN)) return false;  // end of stream or a decoding fault
    if (demuxerDone_) return false;
    rc = av_read_frame(format_, packet_);
    if (rc < 0) {
      // A read error counts as the end too. The null packet makes the decoder hand out the frames
      // it still holds, and the flag keeps the loop from reading again.
      demuxerDone_ = true;
      avcodec_send_packet(codec_, nullptr);
      continue;
    }
    if (packet_->stream_index == stream_) avcodec_send_packet(codec_, packet_);
    av_packet_unref(packet_);
  }
}

void FfmpegMovieDecoder::Convert() {
  // The context is kept while the frame's size and format stay the same. The target is the size
  // found by Open, so a stream that changes size midway still fits rgba_.
  sws_ = sws_getCachedContext(sws_, frame_->width, frame_->height, static_cast<AVPixelFormat>(frame_->format), width_,
                              height_, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!sws_) return;
  uint8_t* dst[4] = {rgba_.data(), nullptr, nullptr, nullptr};
  int stride[4] = {width_ * 4, 0, 0, 0};
  sws_scale(sws_, frame_->data, frame_->linesize, 0, frame_->height, dst, stride);
}

// With frames at 0, 0.04, 0.08 and 0.12 s, a first call with t = 0.1 converts three and leaves the
// fourth pending; t = 0.11 then returns false without decoding, and t = 0.12 shows it. Frames that
// are passed over are converted too, and a smaller t does not go back.
bool FfmpegMovieDecoder::AdvanceTo(double t) {
  if (!isOpen() || finished_) return false;
  bool changed = false;
  while (true) {
    if (!pending_) {
      if (!DecodeOne()) {
        finished_ = true;
        break;
      }
      pending_ = true;
      int64_t pts = frame_->best_effort_timestamp;
      pendingTime_ = pts == AV_NOPTS_VALUE ? 0 : static_cast<double>(pts) * timeBase_;
    }
    if (pendingTime_ > t && framesShown_ > 0) break;
    Convert();
    ++framesShown_;
    changed = true;
    pending_ = false;
  }
  return changed;
}

bool FfmpegMovieDecoder::DecodeSound(const std::filesystem::path& file, int rate, int channels,
                                     std::vector<int16_t>& pcm, std::string& error) {
  pcm.clear();
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwrContext* swr = nullptr;
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  bool ok = false;
  // A lambda called on the spot: a failure returns from it early, and the releases below run in
  // every case.
  [&] {
    int rc = avformat_open_input(&format, file.c_str(), nullptr, nullptr);
    if (rc < 0) {
      format = nullptr;
      error = AvError(rc);
      return;
    }
    if ((rc = avformat_find_stream_info(format, nullptr)) < 0) {
      error = AvError(rc);
      return;
    }
    const AVCodec* decoder = nullptr;
    int stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) {
      error = "no sound";
      return;
    }
    codec = avcodec_alloc_context3(decoder);
    if (!codec || avcodec_parameters_to_context(codec, format->streams[stream]->codecpar) < 0 ||
        (rc = avcodec_open2(codec, decoder, nullptr)) < 0) {
      error = "cannot open the sound decoder";
      return;
    }
    AVChannelLayout out;
    av_channel_layout_default(&out, channels);
    if (swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_S16, rate, &codec->ch_layout, codec->sample_fmt,
                            codec->sample_rate, 0, nullptr) < 0 ||
        swr_init(swr) < 0) {
      error = "cannot convert the sound";
      return;
    }
    auto drain = [&] {
      while (avcodec_receive_frame(codec, frame) == 0) {
        // This is an upper bound, so pcm grows first and is then cut to what really came out; a
        // failed conversion adds nothing. The pointer is taken after the resize, which may move
        // the samples.
        int room = swr_get_out_samples(swr, frame->nb_samples);
        std::size_t at = pcm.size();
        pcm.resize(at + static_cast<std::size_t>(room) * channels);
        uint8_t* dst = reinterpret_cast<uint8_t*>(pcm.data() + at);
        int got = swr_convert(swr, &dst, room, const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
        pcm.resize(at + static_cast<std::size_t>(std::max(got, 0)) * channels);
      }
    };
    while (av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == stream && avcodec_send_packet(codec, packet) == 0) drain();
      av_packet_unref(packet);
    }
    avcodec_send_packet(codec, nullptr);
    drain();
    ok = !pcm.empty();
    if (!ok) error = "no sound decoded";
  }();
  if (swr) swr_free(&swr);
  if (codec) avcodec_free_context(&codec);
  if (format) avformat_close_input(&format);
  av_frame_free(&frame);
  av_packet_free(&packet);
  return ok;
}
