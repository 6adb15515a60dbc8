/*
 * Runs the switch between a main panel and a record panel, and the life of one recording on the
 * latter. Opening goes through the permission task to OpenRecording, which starts the camera
 * preview. A recording moves through _recording, then _awaitingAnswer once stopped, then _asking
 * while the save question is up; FinishRecording clears the last two. A stop comes from the
 * button, the time limit in Update or the app going away, and the question follows only when the
 * recorder has finished its file. CloseRecording winds up whatever state is left, and OnDisable
 * relies on it.
 */
#include "game/ui/say/UIMakeMeSay.h"

#include "engine/core/Awaitables.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/devices/Devices.h"
#include "engine/platform/IPermissions.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "game/comms/BLEManager.h"
#include "game/korvane/AnalyticsManager.h"
#include "game/localization/LocalizationManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/ScreenActions.h"
#include "game/ui/UIManager.h"
#include "game/ui/say/CameraPreview.h"
#include "game/ui/say/CameraRecorder.h"
#include "game/utils/EventManager.h"

namespace {

void PauseMusic(bool pause) {
  if (SoundManager::HasInstance()) SoundManager::instance()->PauseMusic(pause);
}

void Send(GameEventIDs id) {
  if (EventManager::HasInstance()) EventManager::instance().SendEvent(id);
}

void SetShown(const engine::Ref<engine::Button>& button, bool shown) {
  if (button) button->node().SetActive(shown);
}

void SetShown(const engine::Ref<engine::Node>& node, bool shown) {
  if (node) node->SetActive(shown);
}

}  // namespace

void UIMakeMeSay::Describe(engine::Fields& f) {
  UIBase::Describe(f);
  f("buttonHome", buttonHome)("buttonRecord", buttonRecord)("buttonStopRecord", buttonStopRecord);
  f("buttonOpenRecord", buttonOpenRecord)("buttonCloseRecord", buttonCloseRecord);
  f("panelRecord", panelRecord)("panelMain", panelMain)("imageRecordTimerMeter", imageRecordTimerMeter);
  f("myRecordingCam", myRecordingCam)("buttonRecordSayNext", buttonRecordSayNext);
  f("buttonRecordSayPrev", buttonRecordSayPrev)("buttonRecordSay", buttonRecordSay);
  f("textRecordSayName", textRecordSayName)("makeMeSayDatas", makeMeSayDatas);
}

void UIMakeMeSay::Start() {
  // The record panel never offers the second category.
  if (makeMeSayDatas.size() > 1) makeMeSayDatas.erase(makeMeSayDatas.begin() + 1);
  // _currents runs parallel to makeMeSayDatas, so it is filled after the erase: with categories A,
  // B, C it holds the starts of A and C, and index 1 means C in both.
  _currents.clear();
  for (const MakeMeSayData& data : makeMeSayDatas) _currents.push_back(data.sequenceStart);
  _started = true;
  SetShown(panelMain, true);
  SetShown(panelRecord, false);
  makeMeSayRecordIndex = 0;
  ShowSayName();

  // The listeners hold a Ref and test it at each click instead of keeping a bare this.
  engine::Ref<UIMakeMeSay> self(this);
  auto wire = [self](const engine::Ref<engine::Button>& button, void (*action)(UIMakeMeSay&)) {
    if (button) button->onClick.AddListener([self, action] {
      if (self) action(*self);
    });
  };
  // Home closes the camera itself but leaves the record panel on show, so OnDisable still finds
  // something to close and restores the music and the bottom bar.
  wire(buttonHome, [](UIMakeMeSay& s) {
    if (s.recordingOpened) {
      s.recordingOpened = false;
      if (CameraPreview* preview = s.Preview()) preview->Close();
    }
    if (UIManager* screens = Screens()) screens->GotoSubMenu(SubMenus::Home);
    PlaySfx(SoundEffects::MainMenuTap);
  });
  wire(buttonOpenRecord, [](UIMakeMeSay& s) { s.StartTask(s.CheckPermissionsThenOpen()); });
  wire(buttonRecord, [](UIMakeMeSay& s) { s.StartRecordingPressed(); });
  wire(buttonStopRecord, [](UIMakeMeSay& s) { s.ShowStopRecordMessage(); });
  wire(buttonCloseRecord, [](UIMakeMeSay& s) { s.CloseRecording(); });
  wire(buttonRecordSayNext, [](UIMakeMeSay& s) { s.SaySelected(1); });
  wire(buttonRecordSayPrev, [](UIMakeMeSay& s) { s.SaySelected(-1); });
  wire(buttonRecordSay, [](UIMakeMeSay& s) { s.PlayRecordSay(); });
}

void UIMakeMeSay::OnEnable() {
  SetShown(panelRecord, false);
  SetShown(panelMain, true);
}

void UIMakeMeSay::OnDisable() {
  // Only an open record panel has anything to close: a screen switch that never opened it would
  // otherwise play the camera's closing sound. The home button clears recordingOpened before it
  // leaves, so the panel on show (or a recording) counts as open too.
  const bool open = recordingOpened || _recording || _awaitingAnswer || (panelRecord && panelRecord->activeSelf());
  if (_started && open) CloseRecording();
}

void UIMakeMeSay::OnApplicationFocus(bool focus) {
  _hasFocus = focus;
  AwayWhileOpen(!focus);
}

// A resume counts as regained focus, which also frees a permission wait; a pause leaves _hasFocus
// to the focus event.
void UIMakeMeSay::OnApplicationPause(bool paused) {
  if (!paused) _hasFocus = true;
  AwayWhileOpen(paused);
}

CameraPreview* UIMakeMeSay::Preview() const {
  return myRecordingCam ? myRecordingCam->cameraPreview.get() : nullptr;
}

// Focus loss and pause may both report one departure; _away lets only the first through, so focus
// lost and then paused closes the camera once. It is kept up to date even while the panel is
// closed.
void UIMakeMeSay::AwayWhileOpen(bool away) {
  if (away == _away) return;
  _away = away;
  if (!_started || !recordingOpened) return;
  CameraPreview* preview = Preview();
  if (away) {
    // Nobody films in the background: the recording ends as Stop ends it, and the camera goes.
    if (_recording) ShowStopRecordMessage();
    if (preview) preview->Close();
  } else if (preview) {
    if (preview->started()) {
      preview->Reopen();
    } else {
      preview->StartTask(preview->FirstStart());
    }
  }
}

void UIMakeMeSay::Update() {
  if (!_recording) return;
  _recordTime += engine::Time::deltaTime();
  // The meter shows the share of the limit used: 7.5 of 15 seconds fill half. The frame that
  // passes the limit may overshoot, say to 15.02, hence the cap at 1.
  if (imageRecordTimerMeter) imageRecordTimerMeter->SetFillAmount(std::min(_recordTime / RECORD_LENGTH, 1.0f));
  if (_recordTime > RECORD_LENGTH) ShowStopRecordMessage();
}

void UIMakeMeSay::ShowSayName() {
  if (!textRecordSayName || makeMeSayDatas.empty()) return;
  textRecordSayName->SetText(Localized(makeMeSayDatas[static_cast<std::size_t>(makeMeSayRecordIndex)].nameKey));
}

// Steps through the categories in a ring. With three, 2 + 1 gives 3 and wraps to 0, and 0 - 1
// gives -1 and wraps to 2. One correction is enough because the buttons pass only 1 and -1.
void UIMakeMeSay::SaySelected(int step) {
  const int count = static_cast<int>(makeMeSayDatas.size());
  if (count == 0) return;
  makeMeSayRecordIndex += step;
  if (makeMeSayRecordIndex >= count) makeMeSayRecordIndex = 0;
  if (makeMeSayRecordIndex < 0) makeMeSayRecordIndex = count - 1;
  ShowSayName();
}

void UIMakeMeSay::PlayRecordSay() {
  if (makeMeSayDatas.empty()) return;
  const auto i = static_cast<std::size_t>(makeMeSayRecordIndex);
  const MakeMeSayData& data = makeMeSayDatas[i];
  AnalyticsManager::SendMakeMeSay(Localized(data.nameKey));
  if (BLEManager::HasInstance()) BLEManager::instance()->PlaySequence(_currents[i]);
  engine::Debug::Log("Play " + ToString(_currents[i]));
  // Each category keeps its own place. A range of clip values 10 to 12 plays 10, 11, 12 and then
  // 10 again; one whose start equals its end repeats that clip.
  const int next = static_cast<int>(_currents[i]) + 1;
  _currents[i] = next > static_cast<int>(data.sequenceEnd) ? data.sequenceStart : static_cast<HLSequences>(next);
}

void UIMakeMeSay::StartRecordingPressed() {
  // A stopped recording still waiting for its answer blocks a new one, since that answer saves or
  // deletes the recorder's video.
  if (_recording || _awaitingAnswer) return;
  if (myRecordingCam && !myRecordingCam->StartRecording()) {
    // Nothing can be recorded (no folder for it, no encoder): no meter running over nothing.
    if (UIManager* screens = Screens()) {
      screens->ShowDialogMessage(Localized(LocalizationKeys::ID_RecordingFailed), "OK", nullptr);
    }
    return;
  }
  SetShown(buttonStopRecord, true);
  SetShown(buttonRecord, false);
  if (imageRecordTimerMeter) imageRecordTimerMeter->SetFillAmount(0);
  _recording = true;
  _recordTime = 0;
  PlaySfx(SoundEffects::RecordStart);
  AnalyticsManager::SendMakeMeSayRecord();
}

bool UIMakeMeSay::Granted(const char* permission) {
  return engine::Devices::permissions()->HasUserAuthorizedPermission(permission);
}

// The flag is dropped before the request, so an answer given during the call would still raise it.
// The three callbacks are the same: any answer ends the wait, and the task then asks Granted what
// was decided.
void UIMakeMeSay::Request(const char* permission) {
  _hasFocus = false;
  engine::Ref<UIMakeMeSay> self(this);
  auto back = [self](const std::string&) {
    if (self) self->_hasFocus = true;
  };
  engine::Devices::permissions()->RequestUserPermission(permission, {back, back, back});
}

// Asks for one permission at a time, waiting for focus in between so that the system's dialogs do
// not overlap. With camera and microphone already granted the panel opens at once, and the gallery
// permission is first looked at by FinishRecording when saving.
engine::Task UIMakeMeSay::CheckPermissionsThenOpen() {
  if (Granted(CAMERA_PERMISSION) && Granted(MICROPHONE_PERMISSION)) {
    OpenRecording();
    co_return;
  }
  auto focused = [this] { return _hasFocus; };
  if (!Granted(CAMERA_PERMISSION)) {
    Request(CAMERA_PERMISSION);
    co_await engine::NextFrame();
    co_await engine::NextFrame();
  }
  co_await engine::Until(focused);
  if (!Granted(MICROPHONE_PERMISSION)) {
    Request(MICROPHONE_PERMISSION);
    co_await engine::NextFrame();
  }
  co_await engine::Until(focused);
  if (!Granted(GALLERY_PERMISSION)) {
    Request(GALLERY_PERMISSION);
    co_await engine::NextFrame();
  }
  co_await engine::Until(focused);
  if (!Granted(CAMERA_PERMISSION) || !Granted(MICROPHONE_PERMISSION) || !Granted(GALLERY_PERMISSION)) {
    if (UIManager* screens = Screens()) screens->ShowDialogMessage(PERMISSIONS_MESSAGE, "OK", nullptr);
  } else {
    OpenRecording();
  }
}

void UIMakeMeSay::OpenRecording() {
  // The panel first: the preview lives on it and starts its task only while shown.
  recordingOpened = true;
  SetShown(panelMain, false);
  SetShown(panelRecord, true);
  CameraPreview* preview = Preview();
  if (preview) {
    if (preview->started()) {
      preview->Reopen();
    } else {
      preview->StartTask(preview->FirstStart());
    }
  }
  // CloseRecording is the counterpart: it resumes the music and brings the bottom bar back, so a
  // change to either belongs in both.
  PauseMusic(true);
  SetShown(buttonStopRecord, false);
  SetShown(buttonRecord, true);
  if (imageRecordTimerMeter) imageRecordTimerMeter->SetFillAmount(0);
  PlaySfx(SoundEffects::CameraOpen);
  Send(GameEventIDs::HideBottomBar);
}

void UIMakeMeSay::ShowStopRecordMessage() {
  if (myRecordingCam) myRecordingCam->StopRecording();
  SetShown(buttonStopRecord, false);
  // Both flags change before the check below, because OnRecordingReported asks only while an
  // answer is awaited and nothing records. If the file is still being finished, that later report
  // brings the question; otherwise it is asked here.
  _recording = false;
  _awaitingAnswer = true;
  // The question is about a file that exists: it waits for the recorder's report.
  if (!myRecordingCam || !myRecordingCam->finishing()) AskAboutRecording();
}

void UIMakeMeSay::OnRecordingReported() {
  // A late report must not open a second question, nor one about a recording that CloseRecording
  // has dropped, which clears _awaitingAnswer.
  if (_awaitingAnswer && !_asking && !_recording) AskAboutRecording();
}

void UIMakeMeSay::AskAboutRecording() {
  const CameraRecorder::Outcome outcome =
      myRecordingCam ? myRecordingCam->outcome() : CameraRecorder::Outcome::Failed;
  UIManager* screens = Screens();
  if (outcome != CameraRecorder::Outcome::Ready) {
    // Without a usable file the recording is wound up first, so the record button is back before
    // the message shows. A missing recorder counts as Failed.
    FinishRecording(false);
    const LocalizationKeys why = outcome == CameraRecorder::Outcome::Empty ? LocalizationKeys::ID_RecordingEmpty
                                                                           : LocalizationKeys::ID_RecordingFailed;
    if (screens) screens->ShowDialogMessage(Localized(why), "OK", nullptr);
    return;
  }
  if (!screens) return;
  _asking = true;
  engine::Ref<UIMakeMeSay> self(this);
  screens->ShowDialogConfirm(
      Localized(LocalizationKeys::ID_SaveVideoConfirmMessage),
      [self] {
        if (self) self->FinishRecording(true);
      },
      [self] {
        if (self) self->FinishRecording(false);
      });
}

void UIMakeMeSay::FinishRecording(bool save) {
  _awaitingAnswer = false;
  _asking = false;
  SetShown(buttonStopRecord, false);
  SetShown(buttonRecord, true);
  if (imageRecordTimerMeter) imageRecordTimerMeter->SetFillAmount(0);
  CameraRecorder* recorder = myRecordingCam.get();
  // Saving needs the gallery permission now, not when the panel opened. A yes without it shows the
  // storage message and deletes the video, as a no does.
  if (save && Granted(GALLERY_PERMISSION)) {
    if (recorder) recorder->SaveAndPlayback();
  } else if (save) {
    if (UIManager* screens = Screens()) screens->ShowDialogMessage(STORAGE_MESSAGE, "OK", nullptr);
    if (recorder) recorder->DeleteInternalVideo();
  } else if (recorder) {
    recorder->DeleteInternalVideo();
  }
  PlaySfx(SoundEffects::RecordStop);
}

void UIMakeMeSay::CloseRecording() {
  // Read before FinishRecording clears it; otherwise the open dialog would not be hidden below.
  const bool asking = _asking;
  if (_recording || _awaitingAnswer) {
    _recording = false;
    if (myRecordingCam) myRecordingCam->StopRecording();
    FinishRecording(false);
  }
  // A question left open would be about a file that is gone.
  if (UIManager* screens = Screens(); screens && asking) {
    if (UIBase* dialog = screens->GetSubMenu(SubMenus::DialogConfirm); dialog && dialog->node().activeSelf()) {
      dialog->Hide();
    }
  }
  // The camera and the microphone are released with the panel.
  if (CameraPreview* preview = Preview()) preview->Close();
  recordingOpened = false;
  SetShown(panelRecord, false);
  SetShown(panelMain, true);
  PlaySfx(SoundEffects::CamerClosed);
  Send(GameEventIDs::ShowBottomBar);
  PauseMusic(false);
}
