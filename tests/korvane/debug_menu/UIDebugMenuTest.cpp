#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/devices/Devices.h"
#include "engine/devices/HeadlessCpuUsageCounter.h"
#include "engine/serialization/EngineComponents.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "korvane/core/KorvaneComponents.h"
#include "korvane/debug_menu/DebugMenuService.h"
#include "korvane/debug_menu/DeveloperOverlay.h"
#include "korvane/debug_menu/UIDebugFPSDisplay.h"
#include "korvane/debug_menu/UIDebugMenu.h"

using Korvane::Core::DebugMenu::DebugMenuService;
using Korvane::Core::DebugMenu::DeveloperOverlay;
using Korvane::Core::DebugMenu::UIDebugFPSDisplay;
using Korvane::Core::DebugMenu::UIDebugMenu;

namespace {

// The debug screen made by its service from the app's own prefab.
class UIDebugMenuTest : public ::testing::Test {
 protected:
  UIDebugMenuTest() {
    engine::RegisterEngineComponents();
    Korvane::Core::RegisterKorvaneComponents();
    engine::Resources::SetRoot(std::filesystem::path(__FILE__).parent_path() / "../../../assets");
    engine::Devices::SetCpuUsage(&cpu);
    UIDebugMenu::SetBuildVersion("444f9ea8_10/09/2025_14:17:57");
    UIDebugMenu::SetAppVersion("0.1 (commit 5bdd8a3d1f2e)");
    service.Init();
    engine.RunFrame();
    menu = service.menu();
  }
  ~UIDebugMenuTest() override {
    service.Dismiss();
    engine.RunFrame();
    engine::Devices::SetCpuUsage(nullptr);
    engine::Resources::Clear();
    UIDebugMenu::SetAppVersion("");
  }

  bool open() const { return menu->panelUI->activeSelf(); }
  // Takes only active direct children that have a Text, in list order, so a hidden line or another
  // kind of widget does not appear.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < menu->optionsList->childCount(); ++i) {
      engine::Node* child = menu->optionsList->child(i);
      if (!child->activeSelf()) continue;
      if (auto* text = child->GetComponent<engine::Text>()) out.push_back(text->text());
    }
    return out;
  }

  engine::Engine engine;
  engine::EventSystem events{engine};
  engine::HeadlessCpuUsageCounter cpu;
  DebugMenuService service;
  UIDebugMenu* menu = nullptr;
};

// The fixed build stamp first, then the processor line, then the program's own version and commit.
TEST_F(UIDebugMenuTest, StartsHiddenWithTheBuildAndProcessorLines) {
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->node().activeInHierarchy()) << "it keeps watching for its gesture";
  EXPECT_FALSE(open());
  EXPECT_FALSE(menu->uiDebugFPSDisplay->node().activeSelf());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Build #: 444f9ea8_10/09/2025_14:17:57", "CPU",
                                                "Version: 0.1 (commit 5bdd8a3d1f2e)"}));
}

TEST_F(UIDebugMenuTest, FourFingersOrF12OpenItThreeFingersDoNot) {
  for (int finger = 0; finger < 3; ++finger) events.PointerDown(finger, {100.0f + 50 * finger, 100});
  engine.RunFrames(2);
  EXPECT_FALSE(open()) << "three fingers";
  events.PointerDown(3, {300, 100});
  engine.RunFrame();
  EXPECT_TRUE(open()) << "four fingers";
  // The fingers are lifted before the panel is closed, so they cannot open it again and F12 is
  // tested alone.
  for (int finger = 0; finger < 4; ++finger) events.PointerUp(finger, {100.0f + 50 * finger, 100});
  engine.RunFrame();

  menu->buttonClose->onClick.Invoke();
  EXPECT_FALSE(open());
  events.KeyDown("F12");
  engine.RunFrame();
  EXPECT_FALSE(open()) << "F12 opens on release";
  events.KeyUp("F12");
  engine.RunFrame();
  EXPECT_TRUE(open());
}

TEST_F(UIDebugMenuTest, TheProcessorLineFollowsTheCounterOnlyWhileOpen) {
  cpu.SetValue(12.5f);
  engine.RunFrames(3);
  // Zero samples shows that the counter is not even read while the panel is closed; the line still
  // has its starting text.
  EXPECT_EQ(cpu.samples(), 0);
  EXPECT_EQ(menu->textCPU()->text(), "CPU");
  service.ShowUI();
  engine.RunFrame();
  EXPECT_EQ(menu->textCPU()->text(), "CPU usage: 12.5%");
  cpu.SetValue(40);
  engine.RunFrame();
  EXPECT_EQ(menu->textCPU()->text(), "CPU usage: 40%");
  service.HideUI();
  const int samples = cpu.samples();
  engine.RunFrames(3);
  EXPECT_EQ(cpu.samples(), samples);
}

TEST_F(UIDebugMenuTest, TheFpsSwitchShowsAndHidesTheFrameTimeDisplay) {
  service.ShowUI();
  menu->toggleFPS->SetIsOn(true);
  EXPECT_TRUE(menu->uiDebugFPSDisplay->node().activeSelf());
  engine.RunFrame();
  EXPECT_FALSE(menu->uiDebugFPSDisplay->textFPS->text().empty());
  menu->toggleFPS->SetIsOn(false);
  EXPECT_FALSE(menu->uiDebugFPSDisplay->node().activeSelf());
}

// The switch flips the overlay at run time and, each time the panel opens, shows the overlay as
// it stands without flipping it (it may have been set from the command line meanwhile).
TEST_F(UIDebugMenuTest, TheOverlaySwitchTurnsTheDeveloperOverlayOnAndOff) {
  // The overlay flag is static and outlives a test, so it is set explicitly before anything relies
  // on it.
  DeveloperOverlay::SetShown(false);
  ASSERT_NE(menu->toggleOverlay.get(), nullptr);
  service.ShowUI();
  EXPECT_FALSE(menu->toggleOverlay->isOn());
  menu->toggleOverlay->SetIsOn(true);
  EXPECT_TRUE(DeveloperOverlay::shown());
  menu->toggleOverlay->SetIsOn(false);
  EXPECT_FALSE(DeveloperOverlay::shown());

  service.HideUI();
  DeveloperOverlay::SetShown(true);
  // Opening brings the switch in line with the flag. If that update counted as a press, the
  // overlay could end up off here.
  service.ShowUI();
  EXPECT_TRUE(menu->toggleOverlay->isOn());
  EXPECT_TRUE(DeveloperOverlay::shown());
  menu->buttonClose->onClick.Invoke();
  DeveloperOverlay::SetShown(false);
  service.ShowUI();
  EXPECT_FALSE(menu->toggleOverlay->isOn());
  EXPECT_FALSE(DeveloperOverlay::shown());
}

// The window always divides by 30: one 1/60 s frame alone averages 1/1800 s.
TEST(UIDebugFPSDisplayTest, AveragesOverThirtyFramesFromTheFirstFrameOn) {
  struct Case {
    int frames;
    const char* shown;
  };
  // Fifteen frames sum to 0.25 s, and 0.25 / 30 is 8.3 ms, half the true frame time. From frame 30
  // on the window is full and the average stays at 1/60 s.
  const Case cases[] = {{1, "0.6 ms (1800 fps)"}, {15, "8.3 ms (120 fps)"}, {30, "16.7 ms (60 fps)"},
                        {90, "16.7 ms (60 fps)"}};
  for (const auto& c : cases) {
    UIDebugFPSDisplay display;
    for (int i = 0; i < c.frames; ++i) display.AddSample(1.0f / 60.0f);
    EXPECT_EQ(UIDebugFPSDisplay::Format(display.deltaAverage()), c.shown) << c.frames << " frames";
  }
  // The oldest frame leaves the window: 30 slow frames, then 30 fast ones.
  UIDebugFPSDisplay display;
  for (int i = 0; i < 30; ++i) display.AddSample(0.1f);
  // The thirtieth fast frame pushes out the last slow one: 30 x 0.02 / 30 is 20 ms. With one slow
  // frame left it would read 22.7 ms.
  for (int i = 0; i < 30; ++i) display.AddSample(0.02f);
  EXPECT_EQ(UIDebugFPSDisplay::Format(display.deltaAverage()), "20.0 ms (50 fps)");
  // A zero average has no finite frame rate, so it has to come out as 0 fps.
  EXPECT_EQ(UIDebugFPSDisplay::Format(0), "0.0 ms (0 fps)");
}

}  // namespace
