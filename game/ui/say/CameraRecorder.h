#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/devices/IMicrophone.h"
#include "engine/devices/IVideoRecorder.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "game/ui/say/CameraPreview.h"
#include "game/ui/say/RecordingClock.h"

namespace engine {
class Fields;
}
class ShareNativeVideo;
class UIMakeMeSay;

// Records the camera's picture and the microphone's sound into an MP4 in the app's private
// folder, saves a finished recording into the gallery album and plays the saved copy back, and
// lets the user pick a gallery video and share it (through the ShareNativeVideo on its node).
// A recording is reported (OnVideo) only after it has stopped and its file is finished; saving
// or deleting asked for before that waits for the report. A recording without a single picture
// and one whose file could not be finished are not offered (outcome() says which); a discarded
// recording's file is deleted whenever its report comes, and none outlives the recorder.
class CameraRecorder : public engine::Component, public engine::IAudioSampleProcessor {
  DODA_DESCRIBED_COMPONENT(CameraRecorder)

 public:
  static constexpr int FRAME_RATE = 30;
  static constexpr int FRAME_RATE_SLOW = 15;
  static constexpr int SAMPLE_RATE = 44100;
  static constexpr int CHANNEL_COUNT = 2;
  // 960 x 540 x 11.4.
  static constexpr int VIDEO_BIT_RATE = 5909760;
  // Seconds between key frames.
  static constexpr int KEYFRAME_INTERVAL = 3;
  // Phones whose model name holds this record at half size and 15 frames a second.
  static constexpr const char* SLOW_MODEL = "motorola moto g(6)";
  static constexpr const char* ALBUM = "ZozavevazEzerAzariva";
  static constexpr const char* SAVED_FILE_NAME = "MortwicksHeadVideo.mp4";
  static constexpr const char* PICKER_TITLE = "ZozavevazEzerAzariva Video Upload Selector";
  static constexpr const char* PICKER_TYPE = "video/mp4";
  static constexpr const char* WRITE_PERMISSION = "android.permission.WRITE_EXTERNAL_STORAGE";

  CameraRecorder() = default;
  ~CameraRecorder() override;

  // Set in the scene; the recorder itself does not use them.
  engine::Ref<engine::RawImage> rawImage;
  engine::Ref<engine::AudioSource> audioSource;
  // Source of the camera picture, its size and rotation.
  engine::Ref<CameraPreview> cameraPreview;
  // The Make Me Say screen whose open record panel lets frames through.
  engine::Ref<UIMakeMeSay> panelSay;
  // Starts ShareVideoOnSocialMedia.
  engine::Ref<engine::Button> buttonSocialMedia;

  std::string internalPathOfLastVideo;
  std::string externalPathOfLastVideo;
  std::string galleryVideoExternalPath;
  bool isProcessing = false;
  bool canShareVideo = false;

  void Describe(engine::Fields& f) override;
  void Start() override;
  // Commits a camera frame while recording with the record panel open.
  void Update() override;
  void OnDisable() override;
  // Deletes a recording nobody will be asked about any more.
  void OnDestroy() override;
  void OnApplicationFocus(bool focus) override;
  void OnApplicationPause(bool paused) override;

  // What became of the last recording stopped.
  enum class Outcome {
    // Still recording, finishing, or none yet.
    None,
    // Its file is reported (internalPathOfLastVideo) and may be saved.
    Ready,
    // It stopped before its first picture: there is nothing to offer (its file is deleted).
    Empty,
    // Its file could not be made or finished.
    Failed,
  };

  // Begins a recording; false (with a log line) when none could be made.
  bool StartRecording();
  // Ends it; the file is finished in the background and reported through OnVideo.
  void StopRecording();
  // The finished file of the last recording.
  void OnVideo(const std::string& path);
  // Saves the last recording into the gallery album and plays it back (a task of this
  // component), then deletes both the playback copy and the private file.
  void SaveAndPlayback();
  // Deletes the last recording's private file (once it is reported, when it is not yet).
  void DeleteInternalVideo();
  // Picks a gallery video and shares it; ignored while a run is under way.
  void ShareVideoOnSocialMedia();

  // The size and frame rate a camera picture of width x height records at on a phone model.
  static engine::VideoRecorderSettings SettingsFor(int width, int height, const std::string& model);

  // A recording is in progress.
  bool recording() const { return static_cast<bool>(videoRecorder); }
  // A stopped recording has not been reported yet.
  bool finishing() const { return _finishing; }
  Outcome outcome() const { return _outcome; }

  // The microphone's buffers (its own thread).
  void OnSampleBuffer(const float* samples, std::size_t count, int sampleRate, int channelCount,
                      int64_t timestamp) override;

 private:
  engine::Task SaveAndPlaybackTask();
  engine::Task PickAndShareTask();
  void OnSaveResult(bool failed, const std::string& error);
  void OnPathCallBack(const std::string& path);
  // Deletes a recording's file.
  static void DeleteFile(const std::string& path);

  engine::IMicrophone* audioDevice = nullptr;
  std::unique_ptr<engine::IVideoRecorder> videoRecorder;
  RecordingClock clock;
  engine::VideoRecorderSettings _settings;
  // The picture turned upright, when the camera's is not.
  std::vector<uint8_t> _blit;
  uint64_t _lastSerial = 0;
  int64_t _lastFrameTime = -1;
  // One recording until its report: whether its file is to be deleted when it comes.
  struct Take {
    bool discard = false;
  };
  std::shared_ptr<Take> _take;
  int64_t _frames = 0;
  bool _finishing = false;
  Outcome _outcome = Outcome::None;
  bool _hasFocus = true;
  // The answer of the gallery to the save under way.
  bool _saveAnswered = false;
  bool _saveFailed = false;
  engine::Ref<ShareNativeVideo> _share;
};
