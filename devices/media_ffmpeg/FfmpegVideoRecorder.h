#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/devices/IVideoRecorder.h"

namespace devices {

// MP4 recordings with FFmpeg's libraries: H.264 through libx264 (preset veryfast, constant
// frame rate, a key frame every keyframeInterval seconds, the bit rate capped through the
// rate control's maximum and buffer so that it holds with short groups of pictures) and AAC,
// in files "recording-N.mp4" of a private folder. Each recording encodes on a thread of its
// own: frames queue to it (the main thread waits only when several are queued), samples reach
// it through a lock-free ring. Picture frames land on the frame-rate grid by their time
// stamps (a frame too early for the next slot is dropped, a gap repeats the last picture);
// the sound is placed by the time stamp of its first buffer, with silence before it, so both
// tracks start at 0. The finished file is reported through `post` (the main thread's queue).
// With `waitForFile` FinishWriting returns only once the file is finished: on a virtual clock
// (the headless host) the report then comes in the next frame, however long encoding takes.
class FfmpegVideoRecorderFactory : public engine::IVideoRecorderFactory {
 public:
  using Post = std::function<void(std::function<void()>)>;

  FfmpegVideoRecorderFactory(std::filesystem::path folder, Post post, bool waitForFile = false);
  // Waits for the recordings still finishing.
  ~FfmpegVideoRecorderFactory() override;

  std::unique_ptr<engine::IVideoRecorder> Create(const engine::VideoRecorderSettings& settings,
                                                 engine::IVideoRecorder::Finished onFinished) override;
  // Waits until every recording has finished its file.
  void Shutdown();
  const std::filesystem::path& folder() const { return folder_; }

 private:
  // Creates the next free recording file, private to the user; empty with `error` set on failure.
  std::filesystem::path ReserveFile(std::string& error);

  std::filesystem::path folder_;
  Post post_;
  std::mutex mutex_;
  std::vector<std::thread> threads_;
  bool waitForFile_ = false;
  int made_ = 0;
};

}  // namespace devices
