#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>

#include <SDL2/SDL.h>

#include "engine/core/Engine.h"
#include "engine/devices/Devices.h"
#include "engine/devices/ICamera.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "game/ui/UIManager.h"
#include "game/ui/say/UIMakeMeSay.h"
#include "tests/hosts/desktop/DesktopTestHost.h"

namespace {

// The Make Me Say screen in the window, from the real assets: the sound board, then the record
// panel with the camera's picture (on a machine without a camera, FFmpeg's test picture). The
// shots are saved beside the test binary for people to look at.
class DesktopMakeMeSayTest : public ::testing::Test {
 protected:
  static DesktopOptions AppOptions() {
    DesktopOptions o = DesktopTestHost::Options(DesktopOptions::ToyKind::None);
    o.assetsDir = DesktopTestHost::SourceDir() / "assets";
    // The recording takes the camera's pictures and the sound device's samples as they come:
    // the host keeps to the real clock.
    o.fixedStep = 0;
    return o;
  }
  void SetUp() override {
    ASSERT_EQ(host->error(), "");
    if (!std::filesystem::exists(DesktopTestHost::SourceDir() / "assets/scenes/main.json")) {
      GTEST_SKIP() << "the app's scenes are not there";
    }
  }
  void Save(const char* file) {
    SDL_Surface* s = host->Capture();
    DesktopHost::SavePng(s, file);
    SDL_FreeSurface(s);
  }
  // Distinct colours inside a node's rectangle (sampled every 3 pixels).
  std::size_t ColoursIn(engine::Node& node) {
    engine::Vector3 c[4];
    engine::RectTransform::GetWorldCorners(node, c);
    engine::Vector2 a = host->layout().ScreenToDrawable({c[1].x, c[1].y});
    engine::Vector2 b = host->layout().ScreenToDrawable({c[3].x, c[3].y});
    SDL_Surface* s = host->Capture();
    std::set<Uint32> colours;
    for (int y = static_cast<int>(a.y) + 2; y < static_cast<int>(b.y) - 2; y += 3) {
      for (int x = static_cast<int>(a.x) + 2; x < static_cast<int>(b.x) - 2; x += 3) {
        SDL_Color p = DesktopTestHost::PixelAt(s, {static_cast<float>(x), static_cast<float>(y)});
        colours.insert(p.r << 16 | p.g << 8 | p.b);
      }
    }
    SDL_FreeSurface(s);
    return colours.size();
  }

  DesktopTestHost host{AppOptions()};
};

TEST_F(DesktopMakeMeSayTest, TheSoundBoardThenTheRecordPanelWithTheCameraPicture) {
  ASSERT_TRUE(host.RunUntil("PAIR STATE:", 40)) << "the app has loaded its screens";
  ASSERT_TRUE(UIManager::HasInstance());
  UIManager::instance()->GotoSubMenu(SubMenus::MakeMeSay);
  host.RunFor(1);
  engine::Node* board = host->engine().Find("Canvas/MakeMeSay/Main/Board");
  ASSERT_NE(board, nullptr);
  ASSERT_TRUE(board->activeInHierarchy());
  Save("desktop-makemesay.png");
  EXPECT_GT(ColoursIn(*board), 30u) << "the sound board is drawn";

  auto* screen = host->engine().Find("Canvas/MakeMeSay")->GetComponent<UIMakeMeSay>();
  ASSERT_NE(screen, nullptr);
  screen->buttonOpenRecord->onClick.Invoke();
  ASSERT_TRUE(host.RunUntil("Camera: ", 10)) << "the camera preview starts";
  host.RunFor(1);
  EXPECT_TRUE(screen->recordingOpened);
  engine::Node* picture = host->engine().Find("Canvas/MakeMeSay/Record/CameraArea/Picture");
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(picture->GetComponent<engine::RawImage>()->camera, nullptr);
  Save("desktop-makemesay-record.png");
  EXPECT_GT(ColoursIn(*picture), 20u) << "the camera's picture is drawn";
  // Without a camera the test picture stands in, and the panel says so in words.
  engine::Node* noCamera = host->engine().Find("Canvas/MakeMeSay/Record/CameraArea/NoCamera");
  ASSERT_NE(noCamera, nullptr);
  EXPECT_EQ(noCamera->activeInHierarchy(), engine::Devices::camera()->isStandIn());
  if (engine::Devices::camera()->isStandIn()) {
    EXPECT_GT(ColoursIn(*noCamera), 2u) << "the words are drawn";
  }

  // Two seconds on the real clock, with what the audio driver captures (the dummy driver's
  // silence): the file has the camera's pictures and a sound track of the same length.
  screen->buttonRecord->onClick.Invoke();
  host.RunFor(2);
  screen->buttonStopRecord->onClick.Invoke();
  ASSERT_TRUE(host.RunUntil("Saved recording to: ", 10));
  std::string path;
  for (const std::string& line : host.lines()) {
    if (auto at = line.find("Saved recording to: "); at != std::string::npos) path = line.substr(at + 20);
  }
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  std::string probe;
  if (FILE* p = popen(("ffprobe -v error -show_entries stream=codec_name:format=duration -of csv=p=0 '" + path + "'").c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p)) probe += buffer;
    pclose(p);
  }
  EXPECT_NE(probe.find("h264"), std::string::npos) << probe;
  EXPECT_NE(probe.find("aac"), std::string::npos) << probe;
  const double duration = std::atof(probe.substr(probe.rfind('\n', probe.size() - 2) + 1).c_str());
  EXPECT_NEAR(duration, 2.0, 0.3) << probe;

  // The panel's back button lets go of the camera (a webcam's light goes out), with no Home.
  host.RunFor(0.5);
  if (auto* confirm = UIManager::instance()->GetSubMenu(SubMenus::DialogConfirm); confirm && confirm->node().activeSelf()) {
    confirm->Hide();
  }
  ASSERT_TRUE(engine::Devices::camera()->isPlaying());
  screen->buttonCloseRecord->onClick.Invoke();
  host.RunFor(0.2);
  EXPECT_FALSE(engine::Devices::camera()->isPlaying());
}

}  // namespace
