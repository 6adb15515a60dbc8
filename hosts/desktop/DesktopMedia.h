#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class Engine;
class FolderGallery;
}  // namespace engine
namespace devices {
class PluginCamera;
class PluginVideoRecorderFactory;
}  // namespace devices
class ProcessFileChooser;
class SdlMicrophone;
class XdgShareSheet;

// The video recording devices of the desktop, plugged into engine::Devices while it lives: the
// V4L2 camera through FFmpeg (or its test picture), SDL2's audio capture, the FFmpeg MP4
// recorder (files in DATA/recordings), the gallery in the user's videos folder (`xdg-user-dir
// VIDEOS`, else ~/Videos; playback copies in DATA/tmp), the file chooser program and the mail
// program for sharing. FFmpeg's plugin is loaded only when the camera opens or a recording starts.
class DesktopMedia {
 public:
  // camera: a V4L2 device path (empty: the first one).
  DesktopMedia(engine::Engine& engine, const std::filesystem::path& dataDir, const std::string& camera);
  ~DesktopMedia();
  DesktopMedia(const DesktopMedia&) = delete;
  DesktopMedia& operator=(const DesktopMedia&) = delete;

  // Waits for recordings still finishing; call before the engine goes (they report to it).
  void Shutdown();

  // The user's videos folder: `xdg-user-dir VIDEOS` when it answers a folder other than the
  // home folder, else HOME/Videos.
  static std::filesystem::path VideosFolder();

 private:
  std::unique_ptr<devices::PluginCamera> camera_;
  std::unique_ptr<SdlMicrophone> microphone_;
  std::unique_ptr<devices::PluginVideoRecorderFactory> recorder_;
  std::unique_ptr<engine::FolderGallery> gallery_;
  std::unique_ptr<ProcessFileChooser> chooser_;
  std::unique_ptr<XdgShareSheet> share_;
};
