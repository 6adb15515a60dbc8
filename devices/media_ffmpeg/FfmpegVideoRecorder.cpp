#include "devices/media_ffmpeg/FfmpegVideoRecorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <system_error>

#include <fmt/format.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include "devices/media_ffmpeg/RgbaToI420.h"
#include "devices/media_ffmpeg/SampleRing.h"
#include "engine/platform/PrivateFiles.h"
#include "engine/core/Debug.h"

namespace devices {

namespace {

constexpr int kAudioBitRate = 128000;
// Frames the main thread may queue before it waits for the encoder.
constexpr std::size_t kQueuedFrames = 4;
// Seconds of sound the ring holds.
constexpr int kRingSeconds = 4;
// libx264's threads. Left to itself it starts one and a half per core (48 on a 16-core machine,
// each with its frames in flight); 720p at 30 frames a second with preset veryfast needs far less
// than one core, and two keep a slow machine in step, whatever the core count.
constexpr int kEncoderThreads = 2;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};

// A picture as the encoder takes it (planar YUV 4:2:0) and the frame-rate slot it starts at.
struct Picture {
  std::unique_ptr<AVFrame, FrameFree> yuv;
  int64_t slot = 0;
};

// Everything one recording's thread works on; shared with the recorder object, which may go
// before the file is finished.
class Encoding {
 public:
  // The ring's size is in single samples, not frames: 48000 Hz in stereo for four seconds asks for
  // 384000 floats.
  Encoding(std::filesystem::path path, const engine::VideoRecorderSettings& s, engine::IVideoRecorder::Finished done,
           FfmpegVideoRecorderFactory::Post post)
      : path_(std::move(path)),
        s_(s),
        done_(std::move(done)),
        post_(std::move(post)),
        ring_(static_cast<std::size_t>(s.sampleRate) * s.channelCount * kRingSeconds) {}

  ~Encoding() { Close(); }

  bool Open(std::string& error);

  // Main thread.
  void Frame(const uint8_t* rgba, int width, int height, int64_t timestamp) {
    if (width != s_.width || height != s_.height) return;
    const int64_t slot = std::llround(static_cast<double>(timestamp) * s_.frameRate / 1e9);
    if (slot <= lastQueued_) return;
    lastQueued_ = slot;
    std::unique_lock lock(mutex_);
    // Once finishing the thread takes no more pictures (it may be gone with the queue full).
    wake_.wait(lock, [this] { return queue_.size() < kQueuedFrames || stopping_; });
    if (stopping_) return;
    lastStamp_ = std::max(lastStamp_, timestamp);
    Picture p;
    if (!spare_.empty()) {
      p = std::move(spare_.back());
      spare_.pop_back();
    }
    lock.unlock();
    // The caller's picture is read once, straight into the encoder's format: the queue holds
    // the smaller YUV pictures, and the encoder's thread only encodes.
    if (!p.yuv) p.yuv = NewPicture();
    if (!p.yuv || av_frame_make_writable(p.yuv.get()) < 0) return;
    AVFrame* f = p.yuv.get();
    RgbaToI420::Convert(rgba, width * 4, width, height, f->data[0], f->linesize[0], f->data[1], f->linesize[1],
                        f->data[2], f->linesize[2]);
    p.slot = slot;
    lock.lock();
    queue_.push_back(std::move(p));
    lock.unlock();
    wake_.notify_all();
  }

  // Microphone thread.
  void Samples(const float* samples, std::size_t count, int64_t timestamp) {
    // Done for the first buffer. With 960 stereo samples at 48000 Hz stamped 20 ms, the buffer
    // holds 480 frames and ends at frame 960, so the sound starts at frame 480; a start before
    // zero becomes 0.
    if (!soundStarted_.load(std::memory_order_relaxed)) {
      // The buffer ends at its time stamp: its first sample is that much earlier.
      const int64_t frames = static_cast<int64_t>(count / s_.channelCount);
      const int64_t end = std::llround(static_cast<double>(timestamp) * s_.sampleRate / 1e9);
      soundStart_.store(std::max<int64_t>(0, end - frames), std::memory_order_relaxed);
      // The release order publishes soundStart_: PumpSound reads this flag with acquire and may
      // then read the start.
      soundStarted_.store(true, std::memory_order_release);
    }
    ring_.Write(samples, count);
  }

  // Main thread: no more input; the file ends at `timestamp`.
  void Finish(int64_t timestamp) {
    {
      std::lock_guard lock(mutex_);
      stop_ = timestamp;
      stopping_ = true;
    }
    wake_.notify_all();
  }

  // Main thread, as the app closes: a recording still going ends its file at its last picture,
  // so that its thread can be joined.
  void FinishIfRecording() {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      stop_ = lastStamp_;
      stopping_ = true;
    }
    wake_.notify_all();
  }

  // The recording's thread.
  void Run();
  // Waits until Run has finished the file.
  void WaitDone() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return done_flag_; });
  }

 private:
  void Close();
  bool EncodeVideo(AVFrame* frame);
  bool EncodeAudio(AVFrame* frame);
  bool Drain(AVCodecContext* codec, AVStream* stream);
  void PumpSound(int64_t upTo, bool final);
  std::unique_ptr<AVFrame, FrameFree> NewPicture() const;
  // Encodes the held picture at every slot from the next one up to `slot` (excluded).
  void EncodeUntil(int64_t slot);

  std::filesystem::path path_;
  engine::VideoRecorderSettings s_;
  engine::IVideoRecorder::Finished done_;
  FfmpegVideoRecorderFactory::Post post_;
  SampleRing ring_;
  std::atomic<bool> soundStarted_{false};
  std::atomic<int64_t> soundStart_{0};

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Picture> queue_;
  std::vector<Picture> spare_;
  int64_t lastStamp_ = 0;
  bool stopping_ = false;
  int64_t stop_ = 0;
  int64_t lastQueued_ = -1;

  AVFormatContext* format_ = nullptr;
  AVCodecContext* video_ = nullptr;
  AVCodecContext* audio_ = nullptr;
  AVStream* videoStream_ = nullptr;
  AVStream* audioStream_ = nullptr;
  AVFrame* pcm_ = nullptr;
  AVPacket* packet_ = nullptr;
  int64_t nextSlot_ = 0;
  Picture held_;
  bool hasHeld_ = false;
  // Interleaved samples waiting for a whole AAC frame, and the samples written so far.
  std::vector<float> pending_;
  int64_t soundWritten_ = 0;
  bool silencePadded_ = false;
  bool failed_ = false;
  bool empty_ = false;
  bool done_flag_ = false;
};

bool Encoding::Open(std::string& error) {
  int rc = avformat_alloc_output_context2(&format_, nullptr, "mp4", path_.c_str());
  if (rc < 0 || !format_) {
    error = "no MP4 muxer: " + AvError(rc);
    return false;
  }
  const AVCodec* h264 = avcodec_find_encoder_by_name("libx264");
  const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
  if (!h264 || !aac) {
    error = !h264 ? "no libx264 encoder" : "no AAC encoder";
    return false;
  }
  videoStream_ = avformat_new_stream(format_, nullptr);
  audioStream_ = avformat_new_stream(format_, nullptr);
  video_ = avcodec_alloc_context3(h264);
  audio_ = avcodec_alloc_context3(aac);
  if (!videoStream_ || !audioStream_ || !video_ || !audio_) {
    error = "out of memory";
    return false;
  }
  video_->width = s_.width;
  video_->height = s_.height;
  video_->time_base = AVRational{1, s_.frameRate};
  video_->framerate = AVRational{s_.frameRate, 1};
  video_->pix_fmt = AV_PIX_FMT_YUV420P;
  video_->bit_rate = s_.videoBitRate;
  // With groups this short x264 overshoots its target unless the rate control is capped.
  video_->rc_max_rate = s_.videoBitRate;
  video_->rc_buffer_size = s_.videoBitRate;
  video_->gop_size = std::max(1, s_.keyframeInterval * s_.frameRate);
  video_->max_b_frames = 0;
  video_->thread_count = kEncoderThreads;
  av_opt_set(video_->priv_data, "preset", "veryfast", 0);
  audio_->sample_rate = s_.sampleRate;
  av_channel_layout_default(&audio_->ch_layout, s_.channelCount);
  audio_->sample_fmt = AV_SAMPLE_FMT_FLTP;
  audio_->bit_rate = kAudioBitRate;
  audio_->time_base = AVRational{1, s_.sampleRate};
  if (format_->oformat->flags & AVFMT_GLOBALHEADER) {
    video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    audio_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  if ((rc = avcodec_open2(video_, h264, nullptr)) < 0) {
    error = "cannot open libx264: " + AvError(rc);
    return false;
  }
  if ((rc = avcodec_open2(audio_, aac, nullptr)) < 0) {
    error = "cannot open the AAC encoder: " + AvError(rc);
    return false;
  }
  avcodec_parameters_from_context(videoStream_->codecpar, video_);
  avcodec_parameters_from_context(audioStream_->codecpar, audio_);
  videoStream_->time_base = video_->time_base;
  videoStream_->avg_frame_rate = video_->framerate;
  audioStream_->time_base = audio_->time_base;
  if ((rc = avio_open(&format_->pb, path_.c_str(), AVIO_FLAG_WRITE)) < 0) {
    error = fmt::format("cannot write {}: {}", path_.string(), AvError(rc));
    return false;
  }
  if ((rc = avformat_write_header(format_, nullptr)) < 0) {
    error = "cannot write the MP4 header: " + AvError(rc);
    return false;
  }
  pcm_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (!pcm_ || !packet_) {
    error = "out of memory";
    return false;
  }
  pcm_->format = AV_SAMPLE_FMT_FLTP;
  pcm_->sample_rate = s_.sampleRate;
  pcm_->nb_samples = audio_->frame_size > 0 ? audio_->frame_size : 1024;
  av_channel_layout_copy(&pcm_->ch_layout, &audio_->ch_layout);
  if (av_frame_get_buffer(pcm_, 0) < 0) {
    error = "out of memory";
    return false;
  }
  return true;
}

void Encoding::Close() {
  av_frame_free(&pcm_);
  av_packet_free(&packet_);
  avcodec_free_context(&video_);
  avcodec_free_context(&audio_);
  if (format_) {
    if (format_->pb) avio_closep(&format_->pb);
    avformat_free_context(format_);
    format_ = nullptr;
  }
}

// Moves the packets the encoder has ready into the file. EAGAIN (it wants more input) and end of
// stream (after a flush) both mean that nothing is left, so they count as success.
bool Encoding::Drain(AVCodecContext* codec, AVStream* stream) {
  for (;;) {
    int rc = avcodec_receive_packet(codec, packet_);
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
    if (rc < 0) return false;
    // The muxer may have changed the stream's time base when it wrote the header: going from 1/30
    // to 1/15360, slot 3 becomes 1536.
    av_packet_rescale_ts(packet_, codec->time_base, stream->time_base);
    packet_->stream_index = stream->index;
    if (av_interleaved_write_frame(format_, packet_) < 0) return false;
  }
}

bool Encoding::EncodeVideo(AVFrame* frame) {
  return avcodec_send_frame(video_, frame) >= 0 && Drain(video_, videoStream_);
}

bool Encoding::EncodeAudio(AVFrame* frame) {
  return avcodec_send_frame(audio_, frame) >= 0 && Drain(audio_, audioStream_);
}

std::unique_ptr<AVFrame, FrameFree> Encoding::NewPicture() const {
  std::unique_ptr<AVFrame, FrameFree> f(av_frame_alloc());
  if (!f) return f;
  f->format = AV_PIX_FMT_YUV420P;
  f->width = s_.width;
  f->height = s_.height;
  if (av_frame_get_buffer(f.get(), 0) < 0) f.reset();
  return f;
}

void Encoding::EncodeUntil(int64_t slot) {
  // The encoder copies each picture in: the held one goes in again for every slot it covers.
  while (nextSlot_ < slot && !failed_) {
    held_.yuv->pts = nextSlot_++;
    if (!EncodeVideo(held_.yuv.get())) failed_ = true;
  }
}

void Encoding::PumpSound(int64_t upTo, bool final) {
  const int channels = s_.channelCount;
  if (!silencePadded_ && soundStarted_.load(std::memory_order_acquire)) {
    // Silence stands in for the time before the first sample, so sound and pictures share time
    // zero. A start of 48000 frames in stereo puts 96000 zeros first.
    pending_.assign(static_cast<std::size_t>(soundStart_.load(std::memory_order_relaxed)) * channels, 0.0f);
    silencePadded_ = true;
  }
  if (silencePadded_) {
    std::size_t n = ring_.available();
    std::size_t at = pending_.size();
    pending_.resize(at + n);
    pending_.resize(at + ring_.Read(pending_.data() + at, n));
  }
  const int64_t frameSize = pcm_->nb_samples;
  if (final) {
    // The sound ends with the picture: silence fills a short track, a long one is cut.
    const int64_t want = std::max<int64_t>(0, upTo - soundWritten_);
    // With an end of 96000 and 95232 frames written, want is 768: pending_ is padded or cut to
    // that many frames, which leave as one short last block when a block is 1024. If more was
    // written already, want is 0 and nothing is added.
    pending_.resize(static_cast<std::size_t>(want) * channels, 0.0f);
  }
  std::size_t used = 0;
  while (!failed_) {
    const int64_t left = static_cast<int64_t>((pending_.size() - used) / channels);
    if (left <= 0 || (left < frameSize && !final)) break;
    const int64_t n = std::min(left, frameSize);
    if (av_frame_make_writable(pcm_) < 0) {
      failed_ = true;
      break;
    }
    pcm_->nb_samples = static_cast<int>(n);
    for (int c = 0; c < channels; ++c) {
      auto* plane = reinterpret_cast<float*>(pcm_->data[c]);
      for (int64_t i = 0; i < n; ++i) plane[i] = pending_[used + static_cast<std::size_t>(i * channels + c)];
    }
    pcm_->pts = soundWritten_;
    soundWritten_ += n;
    used += static_cast<std::size_t>(n * channels);
    if (!EncodeAudio(pcm_)) failed_ = true;
    // A later av_frame_make_writable and the next call's frameSize both go by this field, so the
    // full block size is put back.
    pcm_->nb_samples = static_cast<int>(frameSize);
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
}

void Encoding::Run() {
  for (;;) {
    Picture p;
    bool got = false;
    bool stopping = false;
    int64_t stop = 0;
    {
      std::unique_lock lock(mutex_);
      wake_.wait_for(lock, std::chrono::milliseconds(10), [this] { return !queue_.empty() || stopping_; });
      if (!queue_.empty()) {
        p = std::move(queue_.front());
        queue_.pop_front();
        got = true;
      }
      stopping = stopping_ && queue_.empty();
      stop = stop_;
    }
    wake_.notify_all();
    if (got && !failed_) {
      // A picture shows until the next one's slot (the first from the start): it is encoded
      // once that slot, or the end, is known.
      if (hasHeld_) EncodeUntil(p.slot);
      std::lock_guard lock(mutex_);
      if (hasHeld_) spare_.push_back(std::move(held_));
      held_ = std::move(p);
      hasHeld_ = true;
    }
    if (!failed_) PumpSound(0, false);
    if (stopping) {
      const int64_t endSlot = std::llround(static_cast<double>(stop) * s_.frameRate / 1e9);
      // A picture taken at the very end has no time left to show.
      if (hasHeld_ && !failed_) EncodeUntil(endSlot);
      // Without a single picture shown the file would have no video, which nothing plays.
      if (nextSlot_ == 0) empty_ = true;
      const int64_t endSample = std::llround(static_cast<double>(stop) * s_.sampleRate / 1e9);
      if (!silencePadded_) silencePadded_ = true;  // no sound came: the track is silence
      if (!failed_) PumpSound(endSample, true);
      if (!failed_ && !(EncodeVideo(nullptr) && EncodeAudio(nullptr))) failed_ = true;
      if (!failed_ && av_write_trailer(format_) < 0) failed_ = true;
      break;
    }
  }
  const std::size_t dropped = ring_.dropped();
  Close();
  std::string path = path_.string();
  // Log lines go out on the main thread with the report: the console is not for this thread.
  std::string error, warning;
  if (empty_ && !failed_) {
    warning = "Recorder: no picture was recorded, so no file is kept";
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    path.clear();
  } else if (failed_) {
    error = "Recorder: could not finish " + path;
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    path.clear();
  } else if (dropped > 0) {
    warning = fmt::format("Recorder: {} samples did not fit the sound ring", dropped);
  }
  if (post_) {
    post_([done = std::move(done_), path, error, warning] {
      if (!error.empty()) engine::Debug::LogError(error);
      if (!warning.empty()) engine::Debug::LogWarning(warning);
      if (done) done(path);
    });
  }
  {
    std::lock_guard lock(mutex_);
    done_flag_ = true;
  }
  wake_.notify_all();
}

}  // namespace

namespace {

class FfmpegVideoRecorder : public engine::IVideoRecorder {
 public:
  FfmpegVideoRecorder(std::shared_ptr<Encoding> encoding, bool waitForFile)
      : encoding_(std::move(encoding)), wait_(waitForFile) {}
  ~FfmpegVideoRecorder() override {
    // A recording dropped without FinishWriting still ends its file.
    if (!finished_) encoding_->Finish(lastTime_);
  }

  void CommitFrame(const uint8_t* rgba, int width, int height, int64_t timestamp) override {
    if (finished_) return;
    // Kept for the destructor and FinishWriting, so that the end does not lie before the last
    // committed picture.
    lastTime_ = std::max(lastTime_, timestamp);
    encoding_->Frame(rgba, width, height, timestamp);
  }
  void CommitSamples(const float* samples, std::size_t count, int64_t timestamp) override {
    if (!finished_) encoding_->Samples(samples, count, timestamp);
  }
  void FinishWriting(int64_t timestamp) override {
    if (finished_) return;
    finished_ = true;
    encoding_->Finish(std::max(lastTime_, timestamp));
    if (wait_) encoding_->WaitDone();
  }

 private:
  std::shared_ptr<Encoding> encoding_;
  bool finished_ = false;
  bool wait_ = false;
  int64_t lastTime_ = 0;
};

}  // namespace

FfmpegVideoRecorderFactory::FfmpegVideoRecorderFactory(std::filesystem::path folder, Post post, bool waitForFile)
    : folder_(std::move(folder)), post_(std::move(post)), waitForFile_(waitForFile) {
  // The encoders' own statistics would go to stderr on every recording.
  av_log_set_level(AV_LOG_ERROR);
}

FfmpegVideoRecorderFactory::~FfmpegVideoRecorderFactory() { Shutdown(); }

void FfmpegVideoRecorderFactory::Shutdown() {
  std::vector<std::thread> threads;
  std::vector<std::function<void()>> enders;
  {
    std::lock_guard lock(mutex_);
    threads.swap(threads_);
    enders.swap(enders_);
  }
  // A recorder still recording (its owner outlives this call) would keep its thread waiting.
  for (auto& end : enders) end();
  for (std::thread& t : threads) {
    if (t.joinable()) t.join();
  }
}

std::filesystem::path FfmpegVideoRecorderFactory::ReserveFile(std::string& error) {
  // The folder is made 0700 and each file 0600 whatever the umask: recordings hold the
  // user's face and voice. O_EXCL takes a free name and never follows a symlink planted there.
  std::error_code ec;
  if (!std::filesystem::exists(folder_, ec)) {
    engine::PrivateFiles::MakeFolders(folder_.parent_path(), ec);
    if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) {
      error = fmt::format("cannot make the folder {}: {}", folder_.string(), std::strerror(errno));
      return {};
    }
  }
  for (int tries = 0; tries < 10000; ++tries) {
    std::filesystem::path path = folder_ / fmt::format("recording-{}.mp4", ++made_);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      // The umask may have taken bits off; set exactly the owner's read and write.
      ::fchmod(fd, 0600);
      ::close(fd);
      return path;
    }
    if (errno != EEXIST) {
      error = fmt::format("cannot create {}: {}", path.string(), std::strerror(errno));
      return {};
    }
  }
  error = fmt::format("no free recording name in {}", folder_.string());
  return {};
}

std::unique_ptr<engine::IVideoRecorder> FfmpegVideoRecorderFactory::Create(const engine::VideoRecorderSettings& settings,
                                                                           engine::IVideoRecorder::Finished onFinished) {
  std::error_code ec;
  if (settings.width <= 0 || settings.height <= 0 || settings.frameRate <= 0 || settings.sampleRate <= 0 ||
      settings.channelCount <= 0) {
    engine::Debug::LogError(fmt::format("Recorder: bad format {}x{} at {} fps", settings.width, settings.height,
                                        settings.frameRate));
    return nullptr;
  }
  std::string error;
  const std::filesystem::path path = ReserveFile(error);
  if (path.empty()) {
    engine::Debug::LogError("Recorder: " + error);
    return nullptr;
  }
  auto encoding = std::make_shared<Encoding>(path, settings, std::move(onFinished), post_);
  if (!encoding->Open(error)) {
    engine::Debug::LogError("Recorder: " + error);
    std::filesystem::remove(path, ec);
    return nullptr;
  }
  std::lock_guard lock(mutex_);
  threads_.emplace_back([encoding] { encoding->Run(); });
  enders_.push_back([weak = std::weak_ptr<Encoding>(encoding)] {
    if (auto e = weak.lock()) e->FinishIfRecording();
  });
  return std::make_unique<FfmpegVideoRecorder>(encoding, waitForFile_);
}

}  // namespace devices
