/*
 * Captures pictures on a thread and hands the newest to the caller. Play opens an input and
 * decoder and starts Run, which converts each picture and swaps it into the back buffer under the
 * mutex; frame() copies that into the front buffer when its serial is new. The input and decoder
 * belong to the thread until Stop has joined it.
 */
#include "devices/media_ffmpeg/FfmpegCamera.h"

#include <filesystem>

#include <fmt/format.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "engine/core/Debug.h"

namespace devices {

namespace {

// Gives null when FFmpeg lacks the format, the input does not open or its streams cannot be read.
// Only V4L2 gets the size as an option; the test source has it in its url.
AVFormatContext* OpenInput(const char* format, const std::string& url, int width, int height) {
  const AVInputFormat* in = av_find_input_format(format);
  if (!in) return nullptr;
  AVDictionary* options = nullptr;
  if (std::string_view(format) == "v4l2") {
    av_dict_set(&options, "video_size", fmt::format("{}x{}", width, height).c_str(), 0);
  }
  AVFormatContext* ctx = nullptr;
  const int rc = avformat_open_input(&ctx, url.c_str(), in, &options);
  // Opening leaves unused options in the dictionary, so it is freed on success and failure alike.
  // A failed open has already freed the context.
  av_dict_free(&options);
  if (rc < 0) return nullptr;
  if (avformat_find_stream_info(ctx, nullptr) < 0) {
    avformat_close_input(&ctx);
    return nullptr;
  }
  return ctx;
}

}  // namespace

FfmpegCamera::FfmpegCamera(std::string device) : device_(std::move(device)) {
  // Must come before OpenInput: the device formats are found by name only once registered.
  static const bool registered = [] {
    avdevice_register_all();
    return true;
  }();
  (void)registered;
}

FfmpegCamera::~FfmpegCamera() { Stop(); }

std::vector<std::string> FfmpegCamera::Devices() {
  std::vector<std::string> found;
  std::error_code ec;
  // Numbers can have gaps, so a missing one does not end the search.
  for (int i = 0; i < 64; ++i) {
    std::string path = fmt::format("/dev/video{}", i);
    if (std::filesystem::exists(path, ec)) found.push_back(path);
  }
  return found;
}

// A call while running changes nothing. A device given by path is the only candidate: if it does
// not open, the test picture is used, not another camera.
void FfmpegCamera::Play(bool, int width, int height) {
  if (running_) return;
  std::vector<std::string> candidates;
  if (!device_.empty()) {
    candidates.push_back(device_);
  } else {
    candidates = Devices();
  }
  AVFormatContext* ctx = nullptr;
  standIn_ = true;
  for (const std::string& path : candidates) {
    if ((ctx = OpenInput("v4l2", path, width, height))) {
      opened_ = path;
      standIn_ = false;
      break;
    }
  }
  if (!ctx) {
    engine::Debug::LogWarning(device_.empty() ? std::string("Camera: none found, showing a test picture")
                                              : fmt::format("Camera: cannot open {}, showing a test picture", device_));
    opened_ = "test picture";
    ctx = OpenInput("lavfi", fmt::format("testsrc2=size={}x{}:rate=30", width, height), width, height);
  }
  if (!ctx) {
    engine::Debug::LogError("Camera: no picture (FFmpeg has neither V4L2 nor libavfilter input)");
    return;
  }
  stream_ = av_find_best_stream(ctx, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const AVCodec* codec = stream_ >= 0 ? avcodec_find_decoder(ctx->streams[stream_]->codecpar->codec_id) : nullptr;
  AVCodecContext* dec = codec ? avcodec_alloc_context3(codec) : nullptr;
  // One 720p picture at a time needs no thread per core (FFmpeg's default).
  if (dec) dec->thread_count = 2;
  // With no video stream, stream_ is negative and dec null, so the first test keeps
  // streams[stream_] from being reached.
  if (!dec || avcodec_parameters_to_context(dec, ctx->streams[stream_]->codecpar) < 0 ||
      avcodec_open2(dec, codec, nullptr) < 0) {
    engine::Debug::LogError("Camera: cannot decode " + opened_);
    avcodec_free_context(&dec);
    avformat_close_input(&ctx);
    return;
  }
  // Set before the thread starts, since Run reads them without a lock.
  input_ = ctx;
  decoder_ = dec;
  stop_ = false;
  running_ = true;
  thread_ = std::thread([this] { Run(); });
}

// running_ stays true when Run ends by itself on a failed read, so Stop still joins the thread and
// frees the input.
void FfmpegCamera::Stop() {
  if (!running_ && !thread_.joinable()) return;
  stop_ = true;
  // Run uses both contexts until it returns, so they are freed only after the join.
  if (thread_.joinable()) thread_.join();
  auto* ctx = static_cast<AVFormatContext*>(input_);
  auto* dec = static_cast<AVCodecContext*>(decoder_);
  avcodec_free_context(&dec);
  avformat_close_input(&ctx);
  input_ = nullptr;
  decoder_ = nullptr;
  running_ = false;
}

void FfmpegCamera::Run() {
  auto* ctx = static_cast<AVFormatContext*>(input_);
  auto* dec = static_cast<AVCodecContext*>(decoder_);
  AVPacket* packet = av_packet_alloc();
  AVFrame* picture = av_frame_alloc();
  SwsContext* sws = nullptr;
  std::vector<uint8_t> rgba;
  const bool live = opened_ != "test picture";
  const double period = 1.0 / 30;
  auto next = std::chrono::steady_clock::now();
  while (!stop_ && packet && picture) {
    if (av_read_frame(ctx, packet) < 0) break;
    // Packets of other streams and those the decoder rejects are skipped without ending the
    // capture.
    if (packet->stream_index != stream_ || avcodec_send_packet(dec, packet) < 0) {
      av_packet_unref(packet);
      continue;
    }
    av_packet_unref(packet);
    while (!stop_ && avcodec_receive_frame(dec, picture) >= 0) {
      const int w = picture->width, h = picture->height;
      sws = sws_getCachedContext(sws, w, h, static_cast<AVPixelFormat>(picture->format), w, h, AV_PIX_FMT_RGBA,
                                 SWS_BILINEAR, nullptr, nullptr, nullptr);
      if (!sws) continue;
      // Widened before multiplying, so the size is not computed in int: 1280 by 720 takes
      // 3,686,400 bytes.
      rgba.resize(static_cast<std::size_t>(w) * h * 4);
      uint8_t* dst[1] = {rgba.data()};
      const int stride[1] = {w * 4};
      sws_scale(sws, picture->data, picture->linesize, 0, h, dst, stride);
      {
        std::lock_guard lock(mutex_);
        // Swapping keeps the lock short and gives rgba the older buffer to reuse; the slow
        // conversion is done before locking.
        back_.swap(rgba);
        backWidth_ = w;
        backHeight_ = h;
        ++backSerial_;
      }
    }
    // The test source makes pictures as fast as it is read: it is paced to its 30 a second.
    if (!live) {
      // Steps from the previous due time, not from now, so small delays do not add up: about 33,
      // 67, then 100 ms after the start.
      next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(period));
      std::this_thread::sleep_until(next);
    }
  }
  sws_freeContext(sws);
  av_frame_free(&picture);
  av_packet_free(&packet);
}

// The placeholder holds until the first picture arrives; after Stop the last picture's size
// remains.
int FfmpegCamera::width() const {
  std::lock_guard lock(mutex_);
  return backSerial_ > 0 ? backWidth_ : kPlaceholderSize;
}

int FfmpegCamera::height() const {
  std::lock_guard lock(mutex_);
  return backSerial_ > 0 ? backHeight_ : kPlaceholderSize;
}

engine::CameraFrame FfmpegCamera::frame() {
  {
    std::lock_guard lock(mutex_);
    if (backSerial_ != serial_ && !back_.empty()) {
      // Copied, not swapped, so width() and height() still match back_. The thread never touches
      // front_, so the pointer returned below holds until a later call takes a newer picture.
      front_ = back_;
      width_ = backWidth_;
      height_ = backHeight_;
      serial_ = backSerial_;
    }
  }
  if (front_.empty()) return {};
  return {front_.data(), width_, height_, serial_};
}

std::string FfmpegCamera::name() const { return opened_.empty() ? std::string("camera") : opened_; }

}  // namespace devices
