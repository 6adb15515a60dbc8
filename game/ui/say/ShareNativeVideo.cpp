/*
 * Shares a video in a task spread over frames: it checks the file, opens the share sheet, then
 * waits for the sheet's callback and, after a completed share, for focus to return. The callback
 * reports through shared values that the waiting task polls. isProcessing is cleared on both ways
 * out, so a second ShareVideo made meanwhile is dropped.
 */
#include "game/ui/say/ShareNativeVideo.h"

#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/core/Awaitables.h"
#include "engine/core/Debug.h"
#include "engine/devices/Devices.h"
#include "engine/devices/IShareSheet.h"
#include "game/ui/ScreenActions.h"
#include "game/ui/UIManager.h"

void ShareNativeVideo::ShareVideo(const std::string& videoPath) {
  if (isProcessing) return;
  StartTask(ShareTask(videoPath));
}

// The path is taken by value because the task resumes in later frames, when the caller's string
// may be gone.
engine::Task ShareNativeVideo::ShareTask(std::string videoPath) {
  engine::Debug::Log("The PATH to the saved VIDEO in ShareAndroidVideo is: " + videoPath);
  isProcessing = true;
  co_await engine::NextFrame();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(videoPath, ec)) {
    engine::Debug::LogError("File does not exist at path: " + videoPath);
    co_await engine::NextFrame();
    // Sending the share would hand over nothing: the user is told instead.
    if (UIManager::HasInstance()) UIManager::instance()->ShowDialogMessage(MISSING_MESSAGE, "OK", nullptr);
    isProcessing = false;
    co_return;
  }
  // Shared with the callback, which may come after this task has been stopped. The wait
  // captures only `this`: GCC 12 destroys a co_await's lambda captures of locals twice.
  _back = std::make_shared<bool>(false);
  _outcome = std::make_shared<engine::ShareOutcome>(engine::ShareOutcome::Shared);
  // The callback writes the outcome before it raises the flag, since the wait reads the outcome
  // only once the flag is up.
  engine::Devices::shareSheet()->Share(videoPath, SHARE_TYPE, SHARE_TITLE,
                                       [back = _back, outcome = _outcome](engine::ShareOutcome how) {
                                         *outcome = how;
                                         *back = true;
                                       });
  for (int i = 0; i < 2; ++i) co_await engine::NextFrame();
  // Shared also waits for focus, so the task lasts until the user is back in the app; another
  // outcome ends the wait at once and is explained below.
  co_await engine::Until([this] { return *_back && (isFocus || *_outcome != engine::ShareOutcome::Shared); });
  if (*_outcome != engine::ShareOutcome::Shared && UIManager::HasInstance()) {
    LocalizationKeys why = LocalizationKeys::ID_ShareFailed;
    if (*_outcome == engine::ShareOutcome::Refused) why = LocalizationKeys::ID_ShareRefused;
    if (*_outcome == engine::ShareOutcome::Unsupported) why = LocalizationKeys::ID_ShareUnsupported;
    UIManager::instance()->ShowDialogMessage(Localized(why), "OK", nullptr);
  }
  isProcessing = false;
}
