#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Task.h"
#include "engine/devices/IShareSheet.h"

namespace engine {
class Fields;
}

// Hands a video file to the system's share chooser (the mail program on a desktop). A file that
// is missing, a path that cannot be handed over safely and a share nothing could take are
// reported to the user in words.
class ShareNativeVideo : public engine::Component {
  DODA_DESCRIBED_COMPONENT(ShareNativeVideo)

 public:
  static constexpr const char* SHARE_TITLE = "Share Video";
  static constexpr const char* SHARE_TYPE = "video/*";
  // Shown when the file to share is missing.
  static constexpr const char* MISSING_MESSAGE = "That video could not be found, so nothing was shared.";

  ShareNativeVideo() = default;

  // A share is under way.
  bool isProcessing = false;
  // The app has focus (the user is back from the chooser).
  bool isFocus = true;

  // Shares a file; ignored while a share runs.
  void ShareVideo(const std::string& videoPath);
  void OnApplicationFocus(bool focus) override { isFocus = focus; }
  void OnApplicationPause(bool paused) override { isFocus = !paused; }

 private:
  engine::Task ShareTask(std::string videoPath);

  // Set when the user is back from the share chooser.
  std::shared_ptr<bool> _back;
  // How that share ended.
  std::shared_ptr<engine::ShareOutcome> _outcome;
};
