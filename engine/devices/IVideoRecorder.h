#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

// The format of one MP4 recording.
struct VideoRecorderSettings {
  int width = 0;
  int height = 0;
  int frameRate = 30;
  int sampleRate = 44100;
  int channelCount = 2;
  int videoBitRate = 0;
  // Seconds between key frames.
  int keyframeInterval = 3;
};

// One MP4 recording in progress: picture frames from the main thread, sample buffers from the
// microphone's thread, both stamped in nanoseconds since the recording's clock started.
class IVideoRecorder {
 public:
  // Receives the finished file's path on the main thread (empty when it could not be written).
  using Finished = std::function<void(const std::string& path)>;

  virtual ~IVideoRecorder() = default;
  // Adds a picture (RGBA rows, top first, width x height of the settings). Main thread only.
  virtual void CommitFrame(const uint8_t* rgba, int width, int height, int64_t timestamp) = 0;
  // Adds interleaved float samples. From one thread at a time (the microphone's); never blocks.
  virtual void CommitSamples(const float* samples, std::size_t count, int64_t timestamp) = 0;
  // Ends the recording at `timestamp`; the file is finished in the background and reported
  // through the Finished callback. Nothing may be committed afterwards.
  virtual void FinishWriting(int64_t timestamp) = 0;
  // True for a recording that takes the camera's picture and the microphone's sound straight
  // from the devices (a browser's MediaRecorder on the camera's stream): frames and samples
  // committed to it are not used, and the camera may have no picture in memory to commit.
  virtual bool filmsDevices() const { return false; }
};

// Makes recordings into the app's private recordings folder.
class IVideoRecorderFactory {
 public:
  virtual ~IVideoRecorderFactory() = default;
  // A new recording (nullptr, with a log line, when it cannot be made).
  virtual std::unique_ptr<IVideoRecorder> Create(const VideoRecorderSettings& settings,
                                                 IVideoRecorder::Finished onFinished) = 0;
};

}  // namespace engine
