#pragma once
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/comms/HLSequences.h"
#include "game/ui/UIBase.h"
#include "game/ui/say/MakeMeSayData.h"

namespace engine {
class Fields;
}
class CameraPreview;
class CameraRecorder;

// The Make Me Say screen (slot MakeMeSay). Its main panel is the sound board (UIMakeMeSayButton
// children); its record panel shows the camera, plays the clips of one say category at a time
// on the toy and records a video of at most 15 seconds, then asks whether to save it (once the
// file is finished: an empty or failed recording is reported in words instead). The camera,
// microphone and gallery permissions are made sure of before the record panel opens. The camera
// plays only while the panel is open and the app in front: closing the panel, leaving the
// screen, losing focus or pausing releases it (and stops a recording as the stop button does).
class UIMakeMeSay : public UIBase {
  DODA_DESCRIBED_COMPONENT(UIMakeMeSay)

 public:
  // Seconds of the longest recording.
  static constexpr float RECORD_LENGTH = 15.0f;
  static constexpr const char* CAMERA_PERMISSION = "android.permission.CAMERA";
  static constexpr const char* MICROPHONE_PERMISSION = "android.permission.RECORD_AUDIO";
  static constexpr const char* GALLERY_PERMISSION = "android.permission.WRITE_EXTERNAL_STORAGE";
  static constexpr const char* PERMISSIONS_MESSAGE = "Mortwick's Doda needs Camera and Microphone permissions";
  static constexpr const char* STORAGE_MESSAGE = "Mortwick's Doda needs storage permissions to save a video";

  UIMakeMeSay() = default;

  engine::Ref<engine::Button> buttonHome;
  engine::Ref<engine::Button> buttonRecord;
  engine::Ref<engine::Button> buttonStopRecord;
  engine::Ref<engine::Button> buttonOpenRecord;
  engine::Ref<engine::Button> buttonCloseRecord;
  engine::Ref<engine::Node> panelRecord;
  engine::Ref<engine::Node> panelMain;
  engine::Ref<engine::Image> imageRecordTimerMeter;
  engine::Ref<CameraRecorder> myRecordingCam;
  engine::Ref<engine::Button> buttonRecordSayNext;
  engine::Ref<engine::Button> buttonRecordSayPrev;
  engine::Ref<engine::Button> buttonRecordSay;
  engine::Ref<engine::Text> textRecordSayName;
  std::vector<MakeMeSayData> makeMeSayDatas;

  // The record panel is open (the recorder takes camera frames only then).
  bool recordingOpened = false;
  // The selected say category.
  int makeMeSayRecordIndex = 0;

  void Describe(engine::Fields& f) override;
  // First frame: drops the second say category, starts the cursors and wires the buttons.
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  // Moves the recording meter and stops at the limit.
  void Update() override;
  void OnApplicationFocus(bool focus) override;
  void OnApplicationPause(bool paused) override;

  // Stops the recording and, once its file is reported, asks whether to save it.
  void ShowStopRecordMessage();
  // Closes the record panel, discarding a recording in progress.
  void CloseRecording();
  // The recorder has reported the recording stopped last (its outcome is known).
  void OnRecordingReported();

  bool recording() const { return _recording; }
  float recordTime() const { return _recordTime; }
  // The next clip of each say category.
  const std::vector<HLSequences>& currents() const { return _currents; }

 private:
  engine::Task CheckPermissionsThenOpen();
  // Asks whether to save the reported recording, or says why there is nothing to save.
  void AskAboutRecording();
  // The app went to the background or came back while the record panel is open.
  void AwayWhileOpen(bool away);
  CameraPreview* Preview() const;
  void OpenRecording();
  void StartRecordingPressed();
  void SaySelected(int step);
  void PlayRecordSay();
  // Ends the recording after the question: saves (and plays back) or deletes it.
  void FinishRecording(bool save);
  void ShowSayName();
  // Asks for a permission; the answer gives the focus back, as the system's dialog does.
  void Request(const char* permission);
  static bool Granted(const char* permission);

  bool _recording = false;
  float _recordTime = 0;
  std::vector<HLSequences> _currents;
  bool _hasFocus = true;
  bool _started = false;
  // A stopped recording has not been answered for yet (its question may still be to come).
  bool _awaitingAnswer = false;
  // The save question is open.
  bool _asking = false;
  // The app is paused or without focus.
  bool _away = false;
};
