#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "devices/media_ffmpeg/IMovieDecoder.h"
#include "devices/system/PluginHost.h"
#include "engine/devices/ICamera.h"
#include "engine/devices/IVideoRecorder.h"

namespace devices {

// What the FFmpeg plugins offer the program that loads them: doda-media-ffmpeg.so the movie
// decoder and the recorder, doda-camera-ffmpeg.so the camera (the members of the other stay
// null). Both sides are built from one tree with one compiler, so C++ types cross; the version
// and the structure's size guard against a plugin left from another build.
struct FfmpegPluginApi {
  static constexpr int kVersion = 1;
  static constexpr std::string_view kFileName = "doda-media-ffmpeg.so";
  static constexpr std::string_view kCameraFileName = "doda-camera-ffmpeg.so";
  static constexpr std::string_view kEntry = "doda_ffmpeg_plugin";

  using Post = std::function<void(std::function<void()>)>;

  int version = kVersion;
  std::size_t size = sizeof(FfmpegPluginApi);
  std::unique_ptr<IMovieDecoder> (*newMovieDecoder)() = nullptr;
  // The whole sound track as interleaved 16-bit samples at rate and channels; false, error set,
  // when there is none or it cannot be decoded.
  bool (*decodeSound)(const std::filesystem::path& file, int rate, int channels, std::vector<int16_t>& pcm,
                      std::string& error) = nullptr;
  // A V4L2 camera (device empty: the first one), else a test picture.
  std::unique_ptr<engine::ICamera> (*newCamera)(const std::string& device) = nullptr;
  // The MP4 recorder writing into folder (see FfmpegVideoRecorderFactory).
  std::unique_ptr<engine::IVideoRecorderFactory> (*newRecorderFactory)(const std::filesystem::path& folder, Post post,
                                                                       bool waitForFile) = nullptr;
  // Waits until every recording of a factory made by newRecorderFactory has finished its file.
  void (*shutdownRecorders)(engine::IVideoRecorderFactory& factory) = nullptr;
};

// The plugin's entry: nullptr when the host is of another version.
using FfmpegPluginEntry = const FfmpegPluginApi* (*)(const PluginHost* host);

}  // namespace devices
