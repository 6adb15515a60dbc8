/*
 * Builds the desktop's recording, gallery and sharing devices, owns them, and registers bare
 * pointers to them with engine::Devices, so the registrations must not outlast this object. Work
 * the recorder, file chooser and share sheet hand back goes through one callback that posts to the
 * engine's main thread. Shutdown stops the devices while the engine still exists; the destructor
 * then takes the registrations away.
 */
#include "hosts/desktop/DesktopMedia.h"

#include <cstdio>
#include <cstdlib>

#include "devices/media_ffmpeg/client/PluginCamera.h"
#include "devices/media_ffmpeg/client/PluginVideoRecorderFactory.h"
#include "engine/core/Engine.h"
#include "engine/devices/Devices.h"
#include "engine/devices/FolderGallery.h"
#include "hosts/desktop/ProcessFileChooser.h"
#include "hosts/desktop/SdlMicrophone.h"
#include "hosts/desktop/XdgShareSheet.h"

DesktopMedia::DesktopMedia(engine::Engine& engine, const std::filesystem::path& dataDir, const std::string& camera) {
  // Holds the engine by reference, so the engine must outlive every call made through the copies
  // handed out below.
  auto post = [&engine](std::function<void()> fn) { engine.mainThread().Post(std::move(fn)); };
  camera_ = std::make_unique<devices::PluginCamera>(camera);
  microphone_ = std::make_unique<SdlMicrophone>();
  recorder_ = std::make_unique<devices::PluginVideoRecorderFactory>(dataDir / "recordings", post);
  gallery_ = std::make_unique<engine::FolderGallery>(VideosFolder(), dataDir / "tmp");
  chooser_ = std::make_unique<ProcessFileChooser>(post);
  share_ = std::make_unique<XdgShareSheet>(post);
  engine::Devices::SetCamera(camera_.get());
  engine::Devices::SetMicrophone(microphone_.get());
  engine::Devices::SetVideoRecorder(recorder_.get());
  engine::Devices::SetGallery(gallery_.get());
  engine::Devices::SetFileChooser(chooser_.get());
  engine::Devices::SetShareSheet(share_.get());
}

// The body runs before the unique_ptr members are destroyed, so engine::Devices is cleared while
// the devices still exist.
DesktopMedia::~DesktopMedia() {
  engine::Devices::SetCamera(nullptr);
  engine::Devices::SetMicrophone(nullptr);
  engine::Devices::SetVideoRecorder(nullptr);
  engine::Devices::SetGallery(nullptr);
  engine::Devices::SetFileChooser(nullptr);
  engine::Devices::SetShareSheet(nullptr);
}

void DesktopMedia::Shutdown() {
  camera_->Stop();
  microphone_->Stop();
  recorder_->Shutdown();
  share_->Stop();
}

std::filesystem::path DesktopMedia::VideosFolder() {
  const char* home = std::getenv("HOME");
  std::filesystem::path homeDir = home && *home ? home : "/tmp";
  // xdg-user-dir takes no input from the app: a fixed command line.
  if (FILE* pipe = popen("xdg-user-dir VIDEOS 2>/dev/null", "r")) {
    char line[4096] = {};
    // When the program is missing the shell prints nothing to the pipe, fgets returns null, and
    // the HOME fallback below is used.
    const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    std::string dir = got ? line : "";
    while (!dir.empty() && (dir.back() == '\n' || dir.back() == '\r')) dir.pop_back();
    // It answers the home folder itself when VIDEOS is not configured.
    if (!dir.empty() && std::filesystem::path(dir) != homeDir && dir.front() == '/') return dir;
  }
  return homeDir / "Videos";
}
