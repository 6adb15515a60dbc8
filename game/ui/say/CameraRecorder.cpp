/*
 * Films the camera with sound and looks after the resulting file until it is saved or deleted.
 * StartRecording makes the recorder and opens the microphone; from then on Update commits pictures
 * while OnSampleBuffer commits sound on the microphone's thread, both timed by one clock.
 * StopRecording only asks for the file to be finished, and the report callback made in
 * StartRecording settles _finishing, _outcome and the path. Saving and deleting depend on that
 * report, so both look at _finishing first. Picking and sharing a gallery video is a separate task
 * with its own flags.
 */
#include "game/ui/say/CameraRecorder.h"

#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Awaitables.h"
#include "engine/core/Debug.h"
#include "engine/core/Node.h"
#include "engine/devices/Devices.h"
#include "engine/devices/ICamera.h"
#include "engine/devices/IGallery.h"
#include "engine/devices/IMoviePlayer.h"
#include "engine/platform/IPermissions.h"
#include "engine/platform/SystemInfo.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "game/ui/ScreenActions.h"
#include "game/ui/UIManager.h"
#include "game/ui/say/ShareNativeVideo.h"
#include "game/ui/say/UIMakeMeSay.h"

namespace {

// Draws an RGBA picture into a frame of another size, turned clockwise by `angle` degrees
// (0, 90, 180, 270), nearest pixel.
void BlitRotated(const engine::CameraFrame& src, int angle, uint8_t* dst, int width, int height) {
  const bool quarter = angle == 90 || angle == 270;
  const int turnedW = quarter ? src.height : src.width;
  const int turnedH = quarter ? src.width : src.height;
  for (int y = 0; y < height; ++y) {
    // Multiplying in 64 bits before dividing keeps the scaling exact, and the result stays below
    // turnedH: row 539 of 540 over a turned height of 1080 reads row 1078.
    const int ty = static_cast<int>(static_cast<int64_t>(y) * turnedH / height);
    for (int x = 0; x < width; ++x) {
      const int tx = static_cast<int>(static_cast<int64_t>(x) * turnedW / width);
      int sx = tx, sy = ty;
      // Maps a place in the turned picture back to the source. With a 4 x 2 source at 90 degrees
      // the turned picture is 2 x 4, and its top left (0, 0) reads source (0, 1), the bottom left
      // corner, as a clockwise turn demands.
      switch (angle) {
        case 90: sx = ty; sy = src.height - 1 - tx; break;
        case 180: sx = src.width - 1 - tx; sy = src.height - 1 - ty; break;
        case 270: sx = src.width - 1 - ty; sy = tx; break;
        default: break;
      }
      const uint8_t* p = src.rgba + (static_cast<std::size_t>(sy) * src.width + sx) * 4;
      uint8_t* q = dst + (static_cast<std::size_t>(y) * width + x) * 4;
      q[0] = p[0];
      q[1] = p[1];
      q[2] = p[2];
      q[3] = p[3];
    }
  }
}

}  // namespace

CameraRecorder::~CameraRecorder() {
  // The microphone's thread must be done with this object before it goes.
  if (audioDevice) audioDevice->Stop();
}

void CameraRecorder::Describe(engine::Fields& f) {
  f("rawImage", rawImage)("audioSource", audioSource)("cameraPreview", cameraPreview)("panelSay", panelSay);
  f("buttonSocialMedia", buttonSocialMedia);
}

void CameraRecorder::Start() {
  if (buttonSocialMedia) buttonSocialMedia->onClick.AddListener([self = engine::Ref<CameraRecorder>(this)] {
    if (self) self->ShareVideoOnSocialMedia();
  });
}

// A slow model gets half of each side: 1280 x 720 becomes 640 x 360 at 15 frames a second. The bit
// rate and the sound settings are the same for both.
engine::VideoRecorderSettings CameraRecorder::SettingsFor(int width, int height, const std::string& model) {
  engine::VideoRecorderSettings s;
  const bool slow = model.find(SLOW_MODEL) != std::string::npos;
  s.width = slow ? width >> 1 : width;
  s.height = slow ? height >> 1 : height;
  s.frameRate = slow ? FRAME_RATE_SLOW : FRAME_RATE;
  s.sampleRate = SAMPLE_RATE;
  s.channelCount = CHANNEL_COUNT;
  s.videoBitRate = VIDEO_BIT_RATE;
  s.keyframeInterval = KEYFRAME_INTERVAL;
  return s;
}

bool CameraRecorder::StartRecording() {
  if (videoRecorder) StopRecording();
  // A path of an earlier recording is never taken for this one's.
  internalPathOfLastVideo.clear();
  _outcome = Outcome::None;
  clock.Start();
  int width = CameraPreview::REQUESTED_WIDTH;
  int height = CameraPreview::REQUESTED_HEIGHT;
  // Before the camera's first picture its size is the placeholder's: the size asked for stands in.
  if (cameraPreview && cameraPreview->started()) {
    // The preview's sizes are already swapped for a quarter turn, so a 1280 x 720 camera turned by
    // 90 records at 720 x 1280, the upright size BlitRotated fills.
    width = cameraPreview->width();
    height = cameraPreview->height();
  }
  _settings = SettingsFor(width, height, engine::SystemInfo::deviceModel());
  // The encoder needs even sizes.
  _settings.width &= ~1;
  // Clearing the lowest bit rounds down: 405 becomes 404.
  _settings.height &= ~1;
  _lastSerial = 0;
  // Update skips a picture whose time equals this one, so it starts at a value that lets a first
  // picture at time 0 through.
  _lastFrameTime = -1;
  _frames = 0;
  // The callback holds its own share of the take, so the discard mark survives when a later
  // recording replaces _take. Comparing the two pointers tells whether a report belongs to the
  // latest recording or to an earlier one.
  auto take = std::make_shared<Take>();
  videoRecorder = engine::Devices::videoRecorder()->Create(
      _settings, [self = engine::Ref<CameraRecorder>(this), take](const std::string& path) {
        if (!self) {
          // The screen is gone: nobody will save this recording.
          DeleteFile(path);
          return;
        }
        const bool current = take == self->_take;
        if (current) {
          self->_finishing = false;
          self->_take.reset();
        }
        // Looked at before the empty path, so a discarded recording that also failed to be written
        // keeps its outcome, such as Empty, and does not turn into Failed.
        if (take->discard) {
          if (!path.empty()) engine::Debug::Log("Saved recording to: " + path);
          DeleteFile(path);
        } else if (path.empty()) {
          engine::Debug::LogError("The recording could not be written");
          if (current) self->_outcome = Outcome::Failed;
        } else if (!current) {
          // A recording superseded before its report has nobody to ask about it.
          DeleteFile(path);
        } else {
          self->_outcome = Outcome::Ready;
          self->OnVideo(path);
        }
        // Told last, when the finishing flag, the outcome and the path are settled and can be read
        // by the panel.
        if (current && self->panelSay) self->panelSay->OnRecordingReported();
      });
  if (!videoRecorder) {
    _outcome = Outcome::Failed;
    return false;
  }
  _take = std::move(take);
  engine::Debug::Log(fmt::format("Recording {}x{} at {} fps, key frame every {} s", _settings.width,
                                 _settings.height, _settings.frameRate, _settings.keyframeInterval));
  engine::IMicrophone* microphone = engine::Devices::microphone();
  std::vector<std::string> devices = microphone->devices();
  if (devices.empty()) {
    engine::Debug::LogWarning("No microphone: the recording has no sound");
    return true;
  }
  // Kept only when the microphone really started, so that StopRecording and the destructor stop
  // nothing that was not begun here.
  if (microphone->Start(devices.front(), SAMPLE_RATE, CHANNEL_COUNT, *this)) audioDevice = microphone;
  return true;
}

void CameraRecorder::StopRecording() {
  // The microphone stops before the recorder is released below, because OnSampleBuffer uses
  // videoRecorder from the microphone's thread.
  if (audioDevice) {
    audioDevice->Stop();
    audioDevice = nullptr;
  }
  if (videoRecorder) {
    clock.Tick();
    // Raised before FinishWriting, since the report lowers it: set afterwards, it could stay up
    // for good if the report came during the call, and SaveAndPlaybackTask would wait forever.
    _finishing = true;
    if (_frames == 0) {
      // Stopped before the first picture: not a recording. Its file goes when reported.
      engine::Debug::Log("Recording stopped before its first picture: nothing recorded");
      if (_take) _take->discard = true;
      _outcome = Outcome::Empty;
    }
    videoRecorder->FinishWriting(clock.timestamp());
    // From here recording() is false, while finishing() stays true until the report arrives.
    videoRecorder.reset();
  }
}

// The buffer's own rate and channel count are not looked at: the microphone was opened with the
// same SAMPLE_RATE and CHANNEL_COUNT the recorder was made with.
void CameraRecorder::OnSampleBuffer(const float* samples, std::size_t count, int, int, int64_t) {
  // The recording's clock, not the device's own timestamp, so that sound and picture share a base.
  if (engine::IVideoRecorder* recorder = videoRecorder.get()) recorder->CommitSamples(samples, count, clock.timestamp());
}

void CameraRecorder::Update() {
  if (!videoRecorder) return;
  // Ticks even while the panel keeps pictures out, because the sound takes its times from this
  // clock too.
  clock.Tick();
  if (!panelSay || !panelSay->recordingOpened || !cameraPreview) return;
  engine::ICamera& camera = cameraPreview->camera();
  if (videoRecorder->filmsDevices()) {
    // The recording takes the picture from the camera itself: it counts once the camera shows one.
    const bool picture = camera.isPlaying() && !camera.isStandIn() &&
                         camera.width() != engine::ICamera::kPlaceholderSize &&
                         camera.height() != engine::ICamera::kPlaceholderSize;
    // Nothing is committed on this path; the count only lets StopRecording tell a recording with a
    // picture from an empty one.
    if (picture && clock.timestamp() != _lastFrameTime) {
      _lastFrameTime = clock.timestamp();
      ++_frames;
    }
    return;
  }
  engine::CameraFrame frame = camera.frame();
  if (!frame.rgba) return;
  const int64_t now = clock.timestamp();
  if (now == _lastFrameTime) return;
  _lastFrameTime = now;
  const int angle = camera.rotationAngle();
  ++_frames;
  if (angle == 0 && frame.width == _settings.width && frame.height == _settings.height) {
    videoRecorder->CommitFrame(frame.rgba, frame.width, frame.height, now);
    return;
  }
  // The turned or scaled picture is reused while the serial stays the same, which saves the pixel
  // loop when updates come faster than camera pictures. It is still committed below under the new
  // time.
  if (frame.serial != _lastSerial || _blit.empty()) {
    _blit.resize(static_cast<std::size_t>(_settings.width) * _settings.height * 4);
    BlitRotated(frame, angle, _blit.data(), _settings.width, _settings.height);
    _lastSerial = frame.serial;
  }
  videoRecorder->CommitFrame(_blit.data(), _settings.width, _settings.height, now);
}

void CameraRecorder::OnDisable() {
  // A recording never outlives the screen: its file is finished and then deleted.
  if (videoRecorder) {
    // The order matters: stopping raises _finishing, so the deletion can mark the take for its
    // report when the path is not known yet. A recording stopped earlier is not touched here.
    StopRecording();
    DeleteInternalVideo();
  }
}

void CameraRecorder::OnDestroy() {
  if (videoRecorder) StopRecording();
  // Covers a file still being finished; the deletion below covers one already reported.
  if (_take) _take->discard = true;
  DeleteFile(internalPathOfLastVideo);
  internalPathOfLastVideo.clear();
}

void CameraRecorder::OnApplicationFocus(bool focus) { _hasFocus = focus; }

// A pause counts as lost focus, so PickAndShareTask does not test the permission while the app is
// in the background.
void CameraRecorder::OnApplicationPause(bool paused) { _hasFocus = !paused; }

void CameraRecorder::OnVideo(const std::string& path) {
  engine::Debug::Log("Saved recording to: " + path);
  internalPathOfLastVideo = path;
}

void CameraRecorder::DeleteFile(const std::string& path) {
  if (path.empty()) return;
  std::error_code ec;
  // The error code overload does not throw on a failed removal, and a file that was already gone
  // is simply not logged.
  if (std::filesystem::remove(path, ec)) engine::Debug::Log("Deleted recording " + path);
}

void CameraRecorder::DeleteInternalVideo() {
  // Until the report there is no path to delete, so the take is marked and the callback removes
  // the file.
  if (_finishing && _take) {
    _take->discard = true;
    return;
  }
  DeleteFile(internalPathOfLastVideo);
  internalPathOfLastVideo.clear();
}

void CameraRecorder::SaveAndPlayback() { StartTask(SaveAndPlaybackTask()); }

engine::Task CameraRecorder::SaveAndPlaybackTask() {
  // The recording just stopped may still be finishing.
  if (_finishing) co_await engine::While([this] { return _finishing; });
  // Still empty after the wait when the recording was discarded or failed, or when there was none.
  if (internalPathOfLastVideo.empty()) co_return;
  engine::IGallery* gallery = engine::Devices::gallery();
  engine::Ref<CameraRecorder> self(this);
  // Both flags are reset before the request, so an answer from an earlier save is not taken for
  // this one and an early answer is not lost.
  _saveAnswered = false;
  _saveFailed = false;
  gallery->SaveVideoToGallery(
      internalPathOfLastVideo, ALBUM, SAVED_FILE_NAME,
      [self](bool failed, const std::string& error) {
        if (self) self->OnSaveResult(failed, error);
      },
      [self](const std::string& path) {
        if (self) self->OnPathCallBack(path);
      });
  for (int i = 0; i < 3; ++i) co_await engine::NextFrame();
  co_await engine::Until([this] { return _saveAnswered; });
  if (_saveFailed) {
    // The private recording stays until the user has chosen: try again, or let it go.
    gallery->DeleteTemporaryCopy();
    if (UIManager* screens = Screens()) {
      screens->ShowDialogConfirm(
          Localized(LocalizationKeys::ID_SaveVideoFailed),
          [self] {
            if (self) self->SaveAndPlayback();
          },
          [self] {
            if (self) self->DeleteInternalVideo();
          });
    } else {
      // With no screen manager nobody can be asked, so the recording is let go at once.
      DeleteInternalVideo();
    }
    co_return;
  }
  const std::string copy = gallery->temporaryCopyPath();
  if (!copy.empty()) {
    engine::Devices::movie()->Play(copy, engine::Color::black(), engine::IMoviePlayer::ControlMode::Full, nullptr);
  }
  for (int i = 0; i < 2; ++i) co_await engine::NextFrame();
  gallery->DeleteTemporaryCopy();
  // Reached whether or not there was a copy to play: the gallery has the video by now, so the
  // private file is no longer needed.
  DeleteInternalVideo();
}

void CameraRecorder::OnSaveResult(bool failed, const std::string& error) {
  _saveAnswered = true;
  _saveFailed = failed;
  if (failed) {
    engine::Debug::Log("Error saving: " + error);
  } else {
    engine::Debug::Log("The video has been saved to your gallery!");
  }
}

void CameraRecorder::OnPathCallBack(const std::string& path) {
  externalPathOfLastVideo = path;
  engine::Debug::Log("The externalPathOfLastvideo in OnPathCallBack() is " + path);
  if (UIManager* screens = Screens()) screens->ShowDialogMessage("View saved Video on your devices Camera Roll", "OK", nullptr);
}

void CameraRecorder::ShareVideoOnSocialMedia() {
  if (isProcessing) return;
  StartTask(PickAndShareTask());
}

engine::Task CameraRecorder::PickAndShareTask() {
  isProcessing = true;
  // Cleared so that a choice from an earlier run cannot be shared again.
  galleryVideoExternalPath.clear();
  for (int i = 0; i < 2; ++i) co_await engine::NextFrame();
  engine::Ref<CameraRecorder> self(this);
  engine::Devices::gallery()->PickVideo(PICKER_TITLE, PICKER_TYPE, [self](const std::string& path) {
    if (!self) return;
    self->galleryVideoExternalPath = path;
    engine::Debug::Log("The galleryVideoExternalPath in OnMediaPickCallBack() is " + path);
    self->canShareVideo = true;
  });
  for (int i = 0; i < 3; ++i) co_await engine::NextFrame();
  // Ends when the picker's callback sets canShareVideo, or when the app has focus without the
  // write permission. In the second case the path is normally still empty, and the run stops at
  // the check below.
  while (!canShareVideo) {
    if (_hasFocus &&
        !engine::Devices::permissions()->HasUserAuthorizedPermission(WRITE_PERMISSION)) {
      canShareVideo = true;
      break;
    }
    co_await engine::NextFrame();
  }
  engine::Debug::Log("The video has been chosen");
  for (int i = 0; i < 2; ++i) co_await engine::NextFrame();
  if (galleryVideoExternalPath.empty()) {
    engine::Debug::Log("The galleryVideoExternalPath is empty: nothing to share");
    // Both ways out lower both flags: isProcessing would block the next click, and a leftover
    // canShareVideo would skip the next wait for the picker.
    isProcessing = false;
    canShareVideo = false;
    co_return;
  }
  // Waits capture only `this`: GCC 12 destroys a co_await's lambda captures of locals twice.
  _share = node().GetComponent<ShareNativeVideo>();
  if (_share) {
    _share->ShareVideo(galleryVideoExternalPath);
    for (int i = 0; i < 3; ++i) co_await engine::NextFrame();
    // Testing _share as well ends the wait if the sharing component goes away in the meantime.
    co_await engine::While([this] { return _share && _share->isProcessing; });
  } else {
    engine::Debug::LogError("No ShareNativeVideo beside the recorder");
  }
  isProcessing = false;
  canShareVideo = false;
}
