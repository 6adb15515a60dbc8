/*
 * Drives the Make Me Say screen inside the launched main scene, with fake devices standing in for
 * camera, microphone, recorder, gallery, file chooser and share sheet. A test invokes the screen's
 * buttons, runs the engine for some time, then reads the outcome from the dialogs shown, the log
 * lines and the files left in a temporary folder. The engine keeps only raw pointers to the fakes,
 * so a test that installs a local one puts back the fixture's, or null, before the local goes out
 * of scope. Recorder factories defined between the tests control when a recording is reported and
 * with what path. The last test needs no scene and checks the recorder settings for given phone
 * models.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <fstream>
#include <sstream>

#include "engine/devices/Devices.h"
#include "engine/devices/FolderGallery.h"
#include "engine/devices/HeadlessFileChooser.h"
#include "engine/devices/HeadlessShareSheet.h"
#include "engine/devices/HeadlessVideoRecorder.h"
#include "engine/platform/HeadlessPermissions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/devices/HeadlessCamera.h"
#include "engine/devices/HeadlessMicrophone.h"
#include "game/ui/ScreenActions.h"
#include "game/ui/dialogs/UIDialogConfirm.h"
#include "game/ui/dialogs/UIDialogMessage.h"
#include "game/ui/say/CameraPreview.h"
#include "game/ui/say/CameraRecorder.h"
#include "game/ui/say/UIMakeMeSay.h"
#include "game/ui/say/UIMakeMeSayButton.h"
#include "tests/game/ui/MainSceneFixture.h"

namespace {

// The Make Me Say screen in the real main scene, with the headless camera, microphone and
// recorder (its files are text summaries), a folder gallery and the headless chooser and share.
class UIMakeMeSayTest : public MainSceneFixture {
 protected:
  // The fakes go in before the scene is set up and launched, so code that asks for a device while
  // it starts already gets them. The folder name carries the process id, which keeps test
  // processes running side by side out of each other's files, and it is emptied first in case an
  // earlier process with the same id left something behind.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("doda-say-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    recorder_.SetFolder(dir_ / "recordings");
    gallery_ = std::make_unique<engine::FolderGallery>(dir_ / "Videos", dir_ / "tmp");
    permissions_.GrantAll();
    engine::Devices::SetPermissions(&permissions_);
    engine::Devices::SetVideoRecorder(&recorder_);
    engine::Devices::SetGallery(gallery_.get());
    engine::Devices::SetFileChooser(&chooser_);
    engine::Devices::SetShareSheet(&share_);
    MainSceneFixture::SetUp();
    Launch();
    ui()->GotoSubMenu(SubMenus::MakeMeSay);
    engine->RunFor(0.5);
    say = dynamic_cast<UIMakeMeSay*>(&Screen(SubMenus::MakeMeSay));
    ASSERT_NE(say, nullptr);
  }
  // The order matters: the scene goes first, while the devices it may still use are in place, then
  // the device pointers are cleared because the fakes are members of this fixture and die with it,
  // and the files go last.
  void TearDown() override {
    MainSceneFixture::TearDown();
    engine::Devices::SetPermissions(nullptr);
    engine::Devices::SetVideoRecorder(nullptr);
    engine::Devices::SetGallery(nullptr);
    engine::Devices::SetFileChooser(nullptr);
    engine::Devices::SetShareSheet(nullptr);
    std::filesystem::remove_all(dir_);
  }

  // Invokes the click handler directly, so no hit test takes place and a button that is hidden or
  // covered would still respond. One frame follows to let the effects of the click settle. The
  // assertion on an empty reference returns from this helper only; the calling test carries on,
  // marked as failed.
  void Tap(const engine::Ref<engine::Button>& button) {
    ASSERT_TRUE(button);
    button->onClick.Invoke();
    engine->RunFrame();
  }
  // Leaves the panel open for 0.2 seconds, which gives the headless camera time to deliver its
  // first picture. Tests that care about the very first frame tap the button themselves instead.
  void OpenRecordPanel() {
    Tap(say->buttonOpenRecord);
    engine->RunFor(0.2);
    ASSERT_TRUE(say->recordingOpened);
  }
  // The error code makes a folder that does not exist yield an empty list instead of an exception,
  // so an empty result means either no folder or nothing in it. Subfolders are listed too:
  // Files("Videos") is empty only if no album folder was made either. Names are sorted because
  // directory iteration has no fixed order.
  std::vector<std::string> Files(const char* sub) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto& e : std::filesystem::directory_iterator(dir_ / sub, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Counts log lines, not occurrences: a line holding the text twice adds one. The tests here do
  // not clear the log between rounds, so those that loop compare with a running total or with a
  // count taken beforehand.
  int Count(std::string_view text) const {
    int n = 0;
    for (const std::string& l : log) n += l.find(text) != std::string::npos;
    return n;
  }
  std::string Music() { return audio.Snapshot("AudioMusic"); }

  // Borrowed from the scene, which owns the screen. It is valid from the end of SetUp until the
  // base fixture tears the scene down.
  UIMakeMeSay* say = nullptr;
  std::filesystem::path dir_;
  engine::HeadlessPermissions permissions_;
  engine::HeadlessVideoRecorderFactory recorder_;
  std::unique_ptr<engine::FolderGallery> gallery_;
  engine::HeadlessFileChooser chooser_;
  engine::HeadlessShareSheet share_;
};

// The clip is read before each tap, so the list names what the next tap would play. For the range
// 02 to 04 that gives 02, 03, 04 and, after the third tap, 02 again; a range of one gives the same
// clip each time.
TEST_F(UIMakeMeSayTest, SoundBoardButtonsCycleThroughTheirOwnRange) {
  // start = end plays the same clip every time; a range of three comes round after three.
  struct Case {
    HLSequences start, end;
    std::vector<HLSequences> played;
  };
  const Case cases[] = {
      {HLSequences::e_HLS_SB_News_02, HLSequences::e_HLS_SB_News_02,
       {HLSequences::e_HLS_SB_News_02, HLSequences::e_HLS_SB_News_02, HLSequences::e_HLS_SB_News_02}},
      {HLSequences::e_HLS_SB_Threats_02, HLSequences::e_HLS_SB_Threats_04,
       {HLSequences::e_HLS_SB_Threats_02, HLSequences::e_HLS_SB_Threats_03, HLSequences::e_HLS_SB_Threats_04,
        HLSequences::e_HLS_SB_Threats_02}},
  };
  for (const Case& c : cases) {
    engine::Node* node = engine->CreateNode("TestButton");
    auto* b = node->AddComponent<UIMakeMeSayButton>();
    b->start = c.start;
    b->end = c.end;
    // The range is assigned before this first frame, so the button has its start and end by the
    // time the engine first updates it.
    engine->RunFrame();
    for (HLSequences want : c.played) {
      EXPECT_EQ(b->current(), want) << ToString(c.start);
      b->OnTap();
    }
  }
}

TEST_F(UIMakeMeSayTest, TheSecondSayCategoryIsNeverOffered) {
  ASSERT_EQ(say->makeMeSayDatas.size(), 7u) << "eight in the scene, less the second (Alexa)";
  for (const MakeMeSayData& d : say->makeMeSayDatas) EXPECT_NE(d.nameKey, LocalizationKeys::ID_Alexa);
  OpenRecordPanel();
  // With seven entries the index goes from 0 back to 6, then the two steps forward take it to 0
  // and on to 1. Both ends of the list are thereby crossed, once in each direction.
  Tap(say->buttonRecordSayPrev);
  EXPECT_EQ(say->makeMeSayRecordIndex, 6) << "before the first comes the last";
  Tap(say->buttonRecordSayNext);
  Tap(say->buttonRecordSayNext);
  EXPECT_EQ(say->makeMeSayRecordIndex, 1);
  EXPECT_EQ(say->textRecordSayName->text(), "Jokes");
}

TEST_F(UIMakeMeSayTest, TheLimitStopsAndAsksOnceWithTheMeterFull) {
  OpenRecordPanel();
  Tap(say->buttonRecord);
  // The limit is 15 seconds. 14.9 seconds stays just short of it and the next 0.3 seconds crosses
  // it, so the stop is pinned down to that short interval.
  engine->RunFor(14.9);
  EXPECT_TRUE(say->recording());
  EXPECT_FALSE(Screen(SubMenus::DialogConfirm).node().activeSelf());
  engine->RunFor(0.3);
  EXPECT_FALSE(say->recording());
  EXPECT_TRUE(Screen(SubMenus::DialogConfirm).node().activeSelf());
  EXPECT_FLOAT_EQ(say->imageRecordTimerMeter->fillAmount(), 1.0f);
  // Two more seconds past the limit would bring out a second stop or a repeated report, which the
  // count of exactly one then catches.
  engine->RunFor(2);
  EXPECT_EQ(Count("Saved recording to: "), 1) << "stopped and reported once";
  // The summary the recorder wrote: 15 s of frames and of samples.
  ASSERT_EQ(Files("recordings").size(), 1u);
  std::ifstream in(dir_ / "recordings" / Files("recordings")[0]);
  std::string summary((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(summary.find("size=1280x720 fps=30"), std::string::npos) << summary;
  EXPECT_NE(summary.find("end=15.0"), std::string::npos) << summary;
}

TEST_F(UIMakeMeSayTest, LeavingWhileRecordingDiscardsTheFileAndResumesTheMusic) {
  // Leaving by a screen switch (a lost toy), by the screen's home button, or closing the panel.
  enum class Way { Switch, HomeButton, CloseButton };
  // Running total of reported recordings. A discarded recording is still finished and reported
  // once before its file is deleted, so each way of leaving must raise the count by exactly one.
  int reports = 0;
  for (Way way : {Way::Switch, Way::HomeButton, Way::CloseButton}) {
    SCOPED_TRACE(static_cast<int>(way));
    // The first round finds the screen open from SetUp. The screen switch and the home button
    // leave the screen, so the round after each of them has to bring it back before the panel can
    // be opened.
    if (!Screen(SubMenus::MakeMeSay).node().activeSelf()) {
      ui()->GotoSubMenu(SubMenus::MakeMeSay);
      engine->RunFor(0.5);
    }
    OpenRecordPanel();
    // Checked before recording starts: it is opening the panel that pauses the music, not the
    // record button. The matching check after leaving expects it to play again, whichever way out
    // was taken.
    EXPECT_NE(Music().find("paused"), std::string::npos) << Music();
    Tap(say->buttonRecord);
    engine->RunFor(1);
    if (way == Way::Switch) ui()->GotoSubMenu(SubMenus::BLESettings);
    if (way == Way::HomeButton) Tap(say->buttonHome);
    if (way == Way::CloseButton) Tap(say->buttonCloseRecord);
    engine->RunFor(1);
    EXPECT_FALSE(say->recording());
    EXPECT_FALSE(say->panelRecord->activeSelf());
    EXPECT_EQ(Count("Saved recording to: "), ++reports);
    EXPECT_TRUE(Files("recordings").empty()) << "deleted once reported";
    EXPECT_NE(Music().find("playing"), std::string::npos) << Music();
    EXPECT_FALSE(Screen(SubMenus::DialogConfirm).node().activeSelf()) << "nothing is asked";
  }
}

// Two recordings are saved in a row under the same name, so the second must get a number instead
// of replacing the first. Besides the gallery, both the private recordings folder and the folder
// for temporary copies must end up empty.
TEST_F(UIMakeMeSayTest, SavingKeepsEverySavedVideoAndLeavesNoCopies) {
  OpenRecordPanel();
  for (int i = 0; i < 2; ++i) {
    Tap(say->buttonRecord);
    engine->RunFor(1);
    Tap(say->buttonStopRecord);
    // Screen hands out a dialog whether or not it is showing, so the cast proves only its type.
    // Where visibility matters, tests look at activeSelf as well.
    auto* confirm = dynamic_cast<UIDialogConfirm*>(&Screen(SubMenus::DialogConfirm));
    ASSERT_NE(confirm, nullptr);
    Tap(confirm->buttonYes);
    engine->RunFor(1);
    auto* message = dynamic_cast<UIDialogMessage*>(&Screen(SubMenus::DialogMessage));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->textMessage->text(), "View saved Video on your devices Camera Roll");
    Tap(message->buttonOK);
  }
  // The numbered name sorts first because the space after "MortwicksHeadVideo" comes before the
  // dot in character order, although that file was saved second.
  EXPECT_EQ(Files("Videos/ZozavevazEzerAzariva"),
            (std::vector<std::string>{"MortwicksHeadVideo (2).mp4", "MortwicksHeadVideo.mp4"}));
  EXPECT_TRUE(Files("recordings").empty());
  EXPECT_TRUE(Files("tmp").empty());
  EXPECT_EQ(Count("The video has been saved to your gallery!"), 2);
}

// Calls the recorder directly, as no button leads to a save before something was recorded. The
// empty path must end the request early: no playback, no success message, and not even an album
// folder under Videos.
TEST_F(UIMakeMeSayTest, SavingWithNoRecordingDoesNothing) {
  CameraRecorder& recorder = *say->myRecordingCam;
  ASSERT_TRUE(recorder.internalPathOfLastVideo.empty());
  recorder.SaveAndPlayback();
  engine->RunFor(1);
  EXPECT_EQ(Count("Movie: "), 0);
  EXPECT_EQ(Count("saved to your gallery"), 0);
  EXPECT_TRUE(Files("Videos").empty());
}

TEST_F(UIMakeMeSayTest, ASecondShareRequestWhileOneRunsIsIgnored) {
  CameraRecorder& recorder = *say->myRecordingCam;
  recorder.ShareVideoOnSocialMedia();
  // The second call comes before any frame has run, while the first request is still waiting for
  // the chooser. It must neither open another chooser nor queue a second share, so the one answer
  // below leads to a single shared path, and the busy flag drops again afterwards.
  recorder.ShareVideoOnSocialMedia();
  engine->RunFor(0.2);
  EXPECT_EQ(Count("File chooser: "), 1);
  std::filesystem::create_directories(dir_ / "Videos");
  std::ofstream(dir_ / "Videos" / "picked.mp4") << "x";
  chooser_.Answer((dir_ / "Videos" / "picked.mp4").string());
  engine->RunFor(0.5);
  EXPECT_EQ(share_.shared(), std::vector<std::string>{(dir_ / "Videos" / "picked.mp4").string()});
  EXPECT_FALSE(recorder.isProcessing);
}

TEST_F(UIMakeMeSayTest, ThePreviewWaitsForThePictureThenTurnsAndMirrorsIt) {
  // The sensor's mounting: rotation, upside down; the preview's size and the image's turn.
  struct Case {
    int angle;
    bool mirrored;
    int width, height;
  };
  for (const Case& c : {Case{0, false, 1280, 720}, Case{90, false, 720, 1280}, Case{180, true, 1280, 720},
                        Case{270, true, 720, 1280}}) {
    // The preview is built by hand with an area of 1000 by 562 units, apart from the one in the
    // record panel, so each case has a first start of its own with a camera that has not yet given
    // a picture.
    engine::Node* node = engine->CreateNode("Area");
    node->rect().sizeDelta = {1000, 562};
    engine::Node* picture = engine->CreateNode("Picture", node);
    auto* raw = picture->AddComponent<engine::RawImage>();
    auto* preview = node->AddComponent<CameraPreview>();
    preview->image = raw;
    engine::HeadlessCamera fresh;
    engine::Devices::SetCamera(&fresh);
    fresh.SetOrientation(c.angle, c.mirrored);
    preview->StartTask(preview->FirstStart());
    EXPECT_FALSE(preview->started()) << "16 x 16 until the first picture";
    // One frame is not enough for the first picture, so the preview must still hold back. Starting
    // on the 16 x 16 placeholder would fix the size and the crop from numbers that are not the
    // picture's.
    engine->RunFrame();
    EXPECT_FALSE(preview->started());
    engine->RunFor(0.1);
    ASSERT_TRUE(preview->started()) << c.angle;
    EXPECT_EQ(preview->width(), c.width) << c.angle;
    EXPECT_EQ(preview->height(), c.height) << c.angle;
    EXPECT_FLOAT_EQ(picture->rect().localEulerAngles.z, -static_cast<float>(c.angle));
    EXPECT_FLOAT_EQ(picture->rect().localScale.y, c.mirrored ? -1.0f : 1.0f);
    // The turned image lies exactly over the area, and the part of the picture drawn keeps the
    // picture's aspect (a standing picture in a landscape area shows its middle band).
    const engine::Vector2 size = picture->rect().sizeDelta;
    // At 90 and 270 degrees the image's own width runs along the area's height. Its size must then
    // be 562 by 1000, so that once turned it covers the 1000 by 562 area.
    const bool quarter = c.angle % 180 != 0;
    EXPECT_FLOAT_EQ(quarter ? size.y : size.x, 1000.0f);
    EXPECT_FLOAT_EQ(quarter ? size.x : size.y, 562.0f);
    const engine::Rect uv = raw->uvRect;
    // Shown picture pixels per area unit are the same both ways (no stretching).
    const float texW = 1280 * uv.width, texH = 720 * uv.height;
    // Worked for 90 degrees: the standing picture is 720 wide, all of it shown, so uv.height is 1.
    // The area's shape allows 720 * 562 / 1000 = 404.6 of its 1280 rows, which makes uv.width
    // about 0.316 and, centred, uv.x about 0.342. Across and down both come to 0.72 picture pixels
    // per unit.
    const float shownW = quarter ? texH : texW, shownH = quarter ? texW : texH;
    EXPECT_NEAR(shownW / 1000.0f, shownH / 562.0f, 1e-3f) << c.angle;
    EXPECT_TRUE(uv.width == 1.0f || uv.height == 1.0f) << "one side of the picture shows whole";
    EXPECT_NEAR(uv.x, (1 - uv.width) / 2, 1e-6f);
    EXPECT_NEAR(uv.y, (1 - uv.height) / 2, 1e-6f);
    // The camera is local to this round and is about to be destroyed, so the device pointer is
    // cleared first.
    engine::Devices::SetCamera(nullptr);
  }
}

// Keeps the last picture committed to a recording.
class CapturingFactory : public engine::IVideoRecorderFactory {
 public:
  // Writes into the factory instead of itself, because the recorder belongs to the code under test
  // while the factory stays with the test, which reads the picture after recording has stopped.
  struct Recorder : engine::IVideoRecorder {
    explicit Recorder(CapturingFactory& f) : factory(f) {}
    void CommitFrame(const uint8_t* rgba, int width, int height, int64_t) override {
      factory.width = width;
      factory.height = height;
      // The pixels are copied, four bytes each with no gap between rows, and each new frame
      // replaces the one before. A 720 by 1280 picture takes 3,686,400 bytes.
      factory.last.assign(rgba, rgba + static_cast<std::size_t>(width) * height * 4);
    }
    void CommitSamples(const float*, std::size_t, int64_t) override {}
    // Reports nothing, and the callback given to Create is dropped. A recording made here
    // therefore never leads to a file or a question, and the test can close the panel straight
    // after stopping.
    void FinishWriting(int64_t) override {}
    CapturingFactory& factory;
  };
  std::unique_ptr<engine::IVideoRecorder> Create(const engine::VideoRecorderSettings&,
                                                 engine::IVideoRecorder::Finished) override {
    return std::make_unique<Recorder>(*this);
  }
  std::vector<uint8_t> last;
  int width = 0, height = 0;
};

TEST_F(UIMakeMeSayTest, RecordedPicturesStandUprightWhateverTheSensorsTurn) {
  // The test picture's bars run left (grey) to right (blue). Turned a quarter clockwise to
  // stand up, the grey bar becomes the top row and the blue one the bottom row; the other way
  // round for three quarters.
  struct Case {
    int angle;
    uint8_t topBlue, bottomBlue, topRed;
  };
  // Both angles give a standing picture, so size alone could not reveal a turn in the wrong
  // direction. The expected red of the top row does: 191 where the grey bar is on top, 0 where the
  // blue one is.
  for (const Case& c : {Case{90, 191, 191, 191}, Case{270, 191, 191, 0}}) {
    engine::HeadlessCamera camera;
    camera.SetOrientation(c.angle, false);
    engine::Devices::SetCamera(&camera);
    CapturingFactory capture;
    engine::Devices::SetVideoRecorder(&capture);
    CameraRecorder& recorder = *say->myRecordingCam;
    OpenRecordPanel();
    engine->RunFor(0.1);
    // Recording starts only after the preview has its real picture, so the committed frames have
    // the turned size of 720 by 1280 and not the placeholder's.
    ASSERT_TRUE(recorder.cameraPreview->started());
    recorder.StartRecording();
    engine->RunFrames(2);
    recorder.StopRecording();
    Tap(say->buttonCloseRecord);
    ASSERT_EQ(capture.width, 720) << c.angle;
    ASSERT_EQ(capture.height, 1280) << c.angle;
    // Offset of a pixel in the tightly packed rows, with row 0 at the top. The bottom sample (360,
    // 1279) starts at (1279 * 720 + 360) * 4 = 3,684,960, still inside the buffer; the two size
    // assertions above guard this indexing.
    auto pixel = [&capture](int x, int y) { return &capture.last[(static_cast<std::size_t>(y) * 720 + x) * 4]; };
    // Grey is (191, 191, 191), blue (0, 0, 191): red tells them apart.
    EXPECT_EQ(pixel(360, 0)[0], c.topRed) << c.angle;
    EXPECT_EQ(pixel(360, 1279)[0], c.topRed == 191 ? 0 : 191) << c.angle;
    // Blue is 191 in both bars, so these two checks cannot tell the direction of the turn. They
    // show that a bar was really drawn in the top and bottom rows.
    EXPECT_EQ(pixel(360, 0)[2], c.topBlue) << c.angle;
    EXPECT_EQ(pixel(360, 1279)[2], c.bottomBlue) << c.angle;
    engine::Devices::SetVideoRecorder(&recorder_);
    engine::Devices::SetCamera(nullptr);
  }
}

// Recordings whose reports the test hands out: each a real file in `folder`, reported (or
// reported as not written) when the test says; or no recording at all.
class ScriptedFactory : public engine::IVideoRecorderFactory {
 public:
  // Files reports the path of a file that exists, Unwritable reports an empty path and removes the
  // file, and CannotStart hands out no recorder at all.
  enum class Mode { Files, Unwritable, CannotStart };
  struct Recorder : engine::IVideoRecorder {
    Recorder(ScriptedFactory& f, std::filesystem::path p, Finished done) : factory(f), path(std::move(p)), done(std::move(done)) {}
    void CommitFrame(const uint8_t*, int, int, int64_t) override {}
    void CommitSamples(const float*, std::size_t, int64_t) override {}
    // The file is written at once but the report is only queued, which opens the gap between
    // stopping and reporting that the tests need. The queued function holds its own copies of the
    // callback and the path, so it still works if the recorder has been destroyed by then. The
    // mode is read here, not when the recorder was created.
    void FinishWriting(int64_t) override {
      std::ofstream(path) << "video";
      factory.reports.push_back([done = done, path = factory.mode == Mode::Unwritable ? std::string() : path.string(),
                                 file = path] {
        // An empty path is how a failed recording is announced. The partial file is removed just
        // before that, so the listener finds nothing on disk.
        if (path.empty()) std::filesystem::remove(file);
        done(path);
      });
    }
    ScriptedFactory& factory;
    std::filesystem::path path;
    Finished done;
  };
  std::unique_ptr<engine::IVideoRecorder> Create(const engine::VideoRecorderSettings&,
                                                 engine::IVideoRecorder::Finished done) override {
    if (mode == Mode::CannotStart) return nullptr;
    std::filesystem::create_directories(folder);
    return std::make_unique<Recorder>(*this, folder / ("recording-" + std::to_string(++made) + ".mp4"), std::move(done));
  }
  // Delivers the oldest report not yet delivered.
  void Report() {
    ASSERT_FALSE(reports.empty());
    auto report = std::move(reports.front());
    reports.erase(reports.begin());
    report();
  }
  std::filesystem::path folder;
  Mode mode = Mode::Files;
  int made = 0;
  std::vector<std::function<void()>> reports;
};

// A camera whose picture never enters the program (a browser's): it answers later, with a
// picture (its size; no pixels) or with why it cannot be had.
class AnsweringCamera : public engine::ICamera {
 public:
  // Starting again forgets an earlier refusal but keeps pictured_, so a camera that has shown a
  // picture reports 1280 by 720 from the start of its next opening.
  void Play(bool, int, int) override {
    playing_ = true;
    standIn_ = false;
  }
  void Stop() override { playing_ = false; }
  bool isPlaying() const override { return playing_; }
  int width() const override { return pictured_ ? 1280 : kPlaceholderSize; }
  int height() const override { return pictured_ ? 720 : kPlaceholderSize; }
  int rotationAngle() const override { return 0; }
  bool verticallyMirrored() const override { return false; }
  // The pixel pointer stays null even once there is a picture; only the size and the last field,
  // which goes from 0 to 1, show that one has arrived.
  engine::CameraFrame frame() override { return {nullptr, width(), height(), pictured_ ? 1u : 0u}; }
  std::string name() const override { return "answering camera"; }
  bool isStandIn() const override { return standIn_; }
  Missing missing() const override { return missing_; }
  void ShowPicture() { pictured_ = true; }
  void Refuse(Missing why) {
    standIn_ = true;
    missing_ = why;
    playing_ = false;
  }

 private:
  bool playing_ = false, pictured_ = false, standIn_ = false;
  Missing missing_ = Missing::NoCamera;
};

// Recordings that film the devices themselves: each finished as a file at once.
class FilmingFactory : public engine::IVideoRecorderFactory {
 public:
  struct Recorder : engine::IVideoRecorder {
    Recorder(std::filesystem::path p, Finished f) : path(std::move(p)), done(std::move(f)) {}
    void CommitFrame(const uint8_t*, int, int, int64_t) override { ++committed; }
    void CommitSamples(const float*, std::size_t, int64_t) override {}
    // Finishes and reports inside the same call, so the listener is called back before the stop
    // request has returned, unlike the queued reports of ScriptedFactory.
    void FinishWriting(int64_t) override {
      std::ofstream(path) << "webm";
      done(path.string());
    }
    bool filmsDevices() const override { return true; }
    std::filesystem::path path;
    Finished done;
    int committed = 0;
  };
  std::unique_ptr<engine::IVideoRecorder> Create(const engine::VideoRecorderSettings&,
                                                 engine::IVideoRecorder::Finished done) override {
    std::filesystem::create_directories(folder);
    return std::make_unique<Recorder>(folder / ("film-" + std::to_string(++made) + ".webm"), std::move(done));
  }
  std::filesystem::path folder;
  int made = 0;
};

// A browser asks its user again at every opening: a camera that showed a picture before may be
// refused at a later one, and the panel says so.
TEST_F(UIMakeMeSayTest, ACameraRefusedAtALaterOpeningSaysWhy) {
  // The same camera serves both openings. The first one gets a picture and starts the preview; the
  // refusal comes during the second, when the preview has already started once and cannot rely on
  // its first start to notice.
  AnsweringCamera camera;
  engine::Devices::SetCamera(&camera);
  OpenRecordPanel();
  CameraPreview& preview = *say->myRecordingCam->cameraPreview;
  camera.ShowPicture();
  engine->RunFor(0.2);
  ASSERT_TRUE(preview.started());
  Tap(say->buttonCloseRecord);
  engine->RunFor(0.2);
  OpenRecordPanel();
  engine::Text& text = *preview.textNoCamera;
  engine->RunFor(0.5);
  EXPECT_FALSE(text.node().activeInHierarchy()) << "nothing said while the browser asks its user";
  camera.Refuse(engine::ICamera::Missing::Refused);
  engine->RunFor(0.2);
  ASSERT_TRUE(text.node().activeInHierarchy());
  EXPECT_EQ(text.text(), Localized(LocalizationKeys::ID_CameraRefused));
  Tap(say->buttonCloseRecord);
  engine::Devices::SetCamera(nullptr);
}

TEST_F(UIMakeMeSayTest, ACameraThatCannotBeHadSaysWhyOnThePanelWhenItAnswers) {
  struct Case {
    engine::ICamera::Missing why;
    LocalizationKeys text;
  };
  for (Case c : {Case{engine::ICamera::Missing::Refused, LocalizationKeys::ID_CameraRefused},
                 Case{engine::ICamera::Missing::Unsupported, LocalizationKeys::ID_CameraUnsupported},
                 Case{engine::ICamera::Missing::NoCamera, LocalizationKeys::ID_NoCamera}}) {
    SCOPED_TRACE(static_cast<int>(c.why));
    // The preview never started (no picture came), so each opening is a first start again.
    AnsweringCamera camera;
    engine::Devices::SetCamera(&camera);
    // The camera has neither a picture nor a refusal at this point. Half a second passes in that
    // state to show that silence is not taken for a missing camera; the text must wait for the
    // answer.
    OpenRecordPanel();
    engine::Text& text = *say->myRecordingCam->cameraPreview->textNoCamera;
    engine->RunFor(0.5);
    EXPECT_FALSE(text.node().activeInHierarchy()) << "nothing said while the browser asks its user";
    camera.Refuse(c.why);
    engine->RunFor(0.2);
    ASSERT_TRUE(text.node().activeInHierarchy());
    EXPECT_EQ(text.text(), Localized(c.text));
    EXPECT_FALSE(say->myRecordingCam->cameraPreview->started());
    Tap(say->buttonCloseRecord);
    engine::Devices::SetCamera(nullptr);
  }
}

TEST_F(UIMakeMeSayTest, ARecordingThatFilmsTheCameraItselfCountsTheCamerasPicture) {
  // Offered once the camera showed a picture while it recorded; a camera that never showed one
  // (still asking its user) recorded nothing. Nothing is committed to such a recording.
  for (bool pictured : {true, false}) {
    SCOPED_TRACE(pictured);
    AnsweringCamera camera;
    engine::Devices::SetCamera(&camera);
    FilmingFactory filming;
    filming.folder = dir_ / "recordings";
    engine::Devices::SetVideoRecorder(&filming);
    if (pictured) camera.ShowPicture();
    OpenRecordPanel();
    Tap(say->buttonRecord);
    ASSERT_TRUE(say->recording());
    engine->RunFor(1);
    Tap(say->buttonStopRecord);
    engine->RunFor(0.2);
    auto* confirm = dynamic_cast<UIDialogConfirm*>(&Screen(SubMenus::DialogConfirm));
    auto* message = dynamic_cast<UIDialogMessage*>(&Screen(SubMenus::DialogMessage));
    // Exactly one of the two dialogs must show: the question if the camera had a picture, the
    // message if it had none. The factory writes a file in both cases, so the existence of a file
    // cannot be what decides.
    EXPECT_EQ(confirm->node().activeSelf(), pictured);
    EXPECT_EQ(message->node().activeSelf(), !pictured);
    if (pictured) {
      EXPECT_EQ(say->myRecordingCam->outcome(), CameraRecorder::Outcome::Ready);
      Tap(confirm->buttonNo);
    } else {
      EXPECT_EQ(message->textMessage->text(), Localized(LocalizationKeys::ID_RecordingEmpty));
      Tap(message->buttonOK);
    }
    EXPECT_TRUE(Files("recordings").empty()) << "answered No or empty: deleted";
    Tap(say->buttonCloseRecord);
    engine::Devices::SetVideoRecorder(&recorder_);
    engine::Devices::SetCamera(nullptr);
  }
}

TEST_F(UIMakeMeSayTest, ARecordingWithoutAFileIsNeverOfferedAndTheUserIsTold) {
  // Stopped within the frame it started (a double click), a recorder that cannot start (no
  // folder for it) and one that cannot finish its file (a full disk): a message in words, no
  // question, no file, and no path of an earlier recording kept for a save.
  enum class Way { StoppedAtOnce, CannotStart, CannotFinish };
  struct Case {
    Way way;
    LocalizationKeys message;
  };
  CameraRecorder& recorder = *say->myRecordingCam;
  // Plants the path of an earlier recording, which the first case must clear. If it stayed, a
  // later save would go looking for a video that has nothing to do with the failed attempt.
  recorder.internalPathOfLastVideo = (dir_ / "recordings" / "recording-0.mp4").string();
  for (Case c : {Case{Way::StoppedAtOnce, LocalizationKeys::ID_RecordingEmpty},
                 Case{Way::CannotStart, LocalizationKeys::ID_RecordingFailed},
                 Case{Way::CannotFinish, LocalizationKeys::ID_RecordingFailed}}) {
    SCOPED_TRACE(static_cast<int>(c.way));
    ScriptedFactory scripted;
    scripted.folder = dir_ / "recordings";
    scripted.mode = c.way == Way::CannotStart ? ScriptedFactory::Mode::CannotStart
                    : c.way == Way::CannotFinish ? ScriptedFactory::Mode::Unwritable
                                                 : ScriptedFactory::Mode::Files;
    engine::Devices::SetVideoRecorder(c.way == Way::StoppedAtOnce ? static_cast<engine::IVideoRecorderFactory*>(&recorder_)
                                                                  : &scripted);
    OpenRecordPanel();
    // The handlers are invoked directly because Tap runs a frame after each click, and in the
    // first case start and stop have to fall within the same frame.
    say->buttonRecord->onClick.Invoke();
    if (c.way == Way::CannotStart) {
      EXPECT_FALSE(say->recording()) << "no meter running over nothing";
    } else {
      // A second of recording gives this case real content, so the failure reported afterwards
      // counts as a file that could not be written and not as an empty recording.
      if (c.way == Way::CannotFinish) engine->RunFor(1);
      say->buttonStopRecord->onClick.Invoke();
      if (c.way == Way::CannotFinish) scripted.Report();
    }
    engine->RunFor(0.5);
    EXPECT_FALSE(Screen(SubMenus::DialogConfirm).node().activeSelf()) << "nothing is offered";
    auto* message = dynamic_cast<UIDialogMessage*>(&Screen(SubMenus::DialogMessage));
    ASSERT_TRUE(message->node().activeSelf());
    EXPECT_EQ(message->textMessage->text(), Localized(c.message));
    Tap(message->buttonOK);
    EXPECT_TRUE(Files("recordings").empty());
    EXPECT_TRUE(recorder.internalPathOfLastVideo.empty());
    EXPECT_TRUE(say->buttonRecord->node().activeSelf());
    // Asking for a save after the failure must be a quiet no-op, since the recorder no longer
    // holds a path: no error in the log and nothing in the gallery.
    recorder.SaveAndPlayback();
    engine->RunFor(0.5);
    EXPECT_EQ(Count("Error saving"), 0);
    EXPECT_TRUE(Files("Videos").empty());
    Tap(say->buttonCloseRecord);
  }
  engine::Devices::SetVideoRecorder(&recorder_);
}

TEST_F(UIMakeMeSayTest, RecordingsNobodyWillBeAskedAboutAreDeletedWhenReported) {
  // The panel closed while recording, then a new recording before the first is reported; the
  // new one is asked about once reported, and answered No.
  ScriptedFactory scripted;
  scripted.folder = dir_ / "recordings";
  engine::Devices::SetVideoRecorder(&scripted);
  OpenRecordPanel();
  Tap(say->buttonRecord);
  engine->RunFor(0.5);
  Tap(say->buttonCloseRecord);
  OpenRecordPanel();
  Tap(say->buttonRecord);
  engine->RunFor(0.5);
  Tap(say->buttonStopRecord);
  EXPECT_FALSE(Screen(SubMenus::DialogConfirm).node().activeSelf()) << "asked only once the file is there";
  // Both files are already on disk, as the scripted recorder writes on finishing. This delivers
  // the report of the first recording, whose panel was closed: its file goes, and recording-2.mp4
  // must survive although the report arrives while that one is still waiting for its own.
  scripted.Report();
  EXPECT_EQ(Files("recordings"), std::vector<std::string>{"recording-2.mp4"});
  // Now the second recording is reported, and only this report brings up the question. Answering
  // No then removes the last file.
  scripted.Report();
  engine->RunFrame();
  auto* confirm = dynamic_cast<UIDialogConfirm*>(&Screen(SubMenus::DialogConfirm));
  ASSERT_TRUE(confirm->node().activeSelf());
  Tap(confirm->buttonNo);
  EXPECT_TRUE(Files("recordings").empty());
  engine::Devices::SetVideoRecorder(&recorder_);
}

// A gallery that fails the first saves as a full disk does.
class FullGallery : public engine::IGallery {
 public:
  // Wraps the fixture's gallery without owning it. Saves are refused while failures is above zero,
  // one per call, and everything else is passed on.
  explicit FullGallery(engine::FolderGallery& real) : real_(real) {}
  void SaveVideoToGallery(const std::string& file, const std::string& album, const std::string& name,
                          SaveResult onResult, PathResult onSavedPath) override {
    if (failures > 0) {
      --failures;
      // The true marks an error and comes with its text. The path callback is not called, because
      // no file was saved.
      onResult(true, "No space left on device");
      return;
    }
    real_.SaveVideoToGallery(file, album, name, std::move(onResult), std::move(onSavedPath));
  }
  std::string temporaryCopyPath() const override { return real_.temporaryCopyPath(); }
  void DeleteTemporaryCopy() override { real_.DeleteTemporaryCopy(); }
  void PickVideo(const std::string& t, const std::string& m, PathResult p) override { real_.PickVideo(t, m, p); }
  int failures = 1;

 private:
  engine::FolderGallery& real_;
};

TEST_F(UIMakeMeSayTest, AFailedSaveKeepsTheRecordingUntilTheUserTriesAgainOrLetsItGo) {
  for (bool tryAgain : {true, false}) {
    SCOPED_TRACE(tryAgain);
    // A new wrapper for each round, so the first save of each round fails once and a retry reaches
    // the real gallery.
    FullGallery full(*gallery_);
    engine::Devices::SetGallery(&full);
    const int movies = Count("Movie: ");
    OpenRecordPanel();
    Tap(say->buttonRecord);
    engine->RunFor(1);
    Tap(say->buttonStopRecord);
    engine->RunFrame();
    auto* confirm = dynamic_cast<UIDialogConfirm*>(&Screen(SubMenus::DialogConfirm));
    Tap(confirm->buttonYes);
    engine->RunFor(0.5);
    ASSERT_TRUE(confirm->node().activeSelf()) << "the user is asked what to do";
    EXPECT_EQ(confirm->textMessage->text(), Localized(LocalizationKeys::ID_SaveVideoFailed));
    EXPECT_EQ(Count("Movie: "), movies) << "nothing saved, nothing played";
    EXPECT_EQ(Files("recordings").size(), 1u) << "the private recording waits for the answer";
    // The same dialog now asks about the failed save: Yes tries again with the recording that was
    // kept, No gives it up. Either way the private file must be gone a second later.
    Tap(tryAgain ? confirm->buttonYes : confirm->buttonNo);
    engine->RunFor(1);
    EXPECT_TRUE(Files("recordings").empty());
    // The first round saves one video on its retry and the second round adds none, so the album
    // holds one file at the end of both.
    EXPECT_EQ(Files("Videos/ZozavevazEzerAzariva").size(), 1u) << "saved on the second try, and only then";
    if (tryAgain) Tap(dynamic_cast<UIDialogMessage*>(&Screen(SubMenus::DialogMessage))->buttonOK);
    Tap(say->buttonCloseRecord);
    engine::Devices::SetGallery(gallery_.get());
  }
}

TEST_F(UIMakeMeSayTest, AShareThatCouldNotHappenIsSaidInWords) {
  struct Case {
    engine::ShareOutcome outcome;
    // Empty when the share went through, in which case no message may appear.
    std::optional<LocalizationKeys> message;
  };
  std::filesystem::create_directories(dir_ / "Videos");
  const std::string picked = (dir_ / "Videos" / "picked.mp4").string();
  std::ofstream(picked) << "x";
  for (Case c : {Case{engine::ShareOutcome::Shared, std::nullopt},
                 Case{engine::ShareOutcome::Failed, LocalizationKeys::ID_ShareFailed},
                 Case{engine::ShareOutcome::Refused, LocalizationKeys::ID_ShareRefused},
                 Case{engine::ShareOutcome::Unsupported, LocalizationKeys::ID_ShareUnsupported}}) {
    SCOPED_TRACE(static_cast<int>(c.outcome));
    share_.SetOutcome(c.outcome);
    CameraRecorder& recorder = *say->myRecordingCam;
    recorder.ShareVideoOnSocialMedia();
    engine->RunFor(0.2);
    chooser_.Answer(picked);
    engine->RunFor(0.5);
    // The busy flag must drop after each outcome, the failures included. Otherwise the next
    // round's request would be ignored as a second one and its share would never run.
    EXPECT_FALSE(recorder.isProcessing);
    auto* message = dynamic_cast<UIDialogMessage*>(&Screen(SubMenus::DialogMessage));
    EXPECT_EQ(message->node().activeSelf(), c.message.has_value());
    if (c.message) {
      EXPECT_EQ(message->textMessage->text(), Localized(*c.message));
      Tap(message->buttonOK);
    }
  }
}

TEST_F(UIMakeMeSayTest, TheCameraPlaysOnlyWhileThePanelIsOpenAndTheAppInFront) {
  engine::HeadlessCamera camera;
  engine::Devices::SetCamera(&camera);
  engine::HeadlessMicrophone microphone;
  engine::Devices::SetMicrophone(&microphone);
  // Closed in the frame it opened, before the first picture: let go all the same.
  Tap(say->buttonOpenRecord);
  EXPECT_TRUE(camera.isPlaying());
  Tap(say->buttonCloseRecord);
  EXPECT_FALSE(camera.isPlaying());
  OpenRecordPanel();
  ASSERT_TRUE(say->myRecordingCam->cameraPreview->started());
  struct Step {
    const char* what;
    std::function<void()> act;
    bool camera, microphone, asked;
  };
  // The steps build on each other and must stay in this order; each row states what holds 0.2
  // seconds after its action. The camera follows the panel and the app's focus, the microphone is
  // open only during the recording. Pausing ends the recording and raises the question, which
  // stays up when the app returns, while the recording does not resume.
  const std::vector<Step> steps = {
      {"focus lost", [&] { say->OnApplicationFocus(false); }, false, false, false},
      {"focus back", [&] { say->OnApplicationFocus(true); }, true, false, false},
      {"recording", [&] { Tap(say->buttonRecord); }, true, true, false},
      {"paused while recording", [&] { say->OnApplicationPause(true); }, false, false, true},
      {"back", [&] { say->OnApplicationPause(false); }, true, false, true},
      {"answered", [&] { Tap(dynamic_cast<UIDialogConfirm*>(&Screen(SubMenus::DialogConfirm))->buttonNo); }, true,
       false, false},
      {"panel closed", [&] { Tap(say->buttonCloseRecord); }, false, false, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    engine->RunFor(0.2);
    EXPECT_EQ(camera.isPlaying(), step.camera);
    EXPECT_EQ(microphone.isOpen(), step.microphone);
    EXPECT_EQ(Screen(SubMenus::DialogConfirm).node().activeSelf(), step.asked);
  }
  EXPECT_FALSE(say->recording());
  EXPECT_TRUE(Files("recordings").empty());
  engine::Devices::SetCamera(nullptr);
  engine::Devices::SetMicrophone(nullptr);
}

TEST_F(UIMakeMeSayTest, ThePanelSaysSoWhenNoCameraCouldBeOpened) {
  for (bool standIn : {true, false}) {
    engine::HeadlessCamera camera;
    camera.SetStandIn(standIn);
    engine::Devices::SetCamera(&camera);
    OpenRecordPanel();
    engine::Text* text = say->myRecordingCam->cameraPreview->textNoCamera.get();
    ASSERT_NE(text, nullptr);
    // Uses activeInHierarchy so that the text counts as shown only if the panel around it is open
    // too. The round with a working camera proves that the text is not simply always there.
    EXPECT_EQ(text->node().activeInHierarchy(), standIn);
    if (standIn) {
      EXPECT_EQ(text->text(), Localized(LocalizationKeys::ID_NoCamera));
    }
    Tap(say->buttonCloseRecord);
    engine::Devices::SetCamera(nullptr);
  }
}

TEST(CameraRecorderSettingsTest, TheSlowPhoneRecordsAtHalfSizeAndFifteenFrames) {
  struct Case {
    const char* model;
    int width, height, fps;
  };
  for (const Case& c : {Case{"motorola moto g(6)", 640, 360, 15}, Case{"motorola moto g(6) play", 640, 360, 15},
                        Case{"Pixel 7", 1280, 720, 30}, Case{"motorola moto g(7)", 1280, 720, 30}}) {
    // Called without a scene or a device, with the phone model passed in. The slow phone and its
    // "play" variant get half of each side and half the frame rate, 640 by 360 at 15, while the
    // neighbouring g(7) stays at the full size. The sound settings, bit rate and keyframe interval
    // are the same for every model tested.
    engine::VideoRecorderSettings s = CameraRecorder::SettingsFor(1280, 720, c.model);
    EXPECT_EQ(s.width, c.width) << c.model;
    EXPECT_EQ(s.height, c.height) << c.model;
    EXPECT_EQ(s.frameRate, c.fps) << c.model;
    EXPECT_EQ(s.sampleRate, 44100);
    EXPECT_EQ(s.channelCount, 2);
    EXPECT_EQ(s.videoBitRate, 5909760);
    EXPECT_EQ(s.keyframeInterval, 3);
  }
}

}  // namespace
