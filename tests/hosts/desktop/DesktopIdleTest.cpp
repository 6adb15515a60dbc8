#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "hosts/desktop/ToyPanel.h"
#include "tests/hosts/desktop/DesktopTestHost.h"
#include "tests/hosts/desktop/WidgetScene.h"

namespace {

// At rest the window shows the last frame: an unchanged frame is neither drawn nor presented.
// A change, an expose of the window and a resize are; a capture still reads the picture.
TEST(DesktopIdleTest, OnlyAChangedOrExposedFrameIsPresented) {
  DesktopTestHost host;
  ASSERT_EQ(host->error(), "");
  WidgetScene::Build(host->engine());
  host.RunFor(0.5);
  const int settled = host->framesPresented();
  host.RunFor(0.5);
  EXPECT_EQ(host->framesPresented(), settled) << "nothing changed";

  engine::Node* box = host->engine().Find("Canvas/RedBox");
  ASSERT_NE(box, nullptr);
  box->GetComponent<engine::Image>()->SetColor(engine::Color(0, 0, 1, 1));
  host->Step();
  EXPECT_EQ(host->framesPresented(), settled + 1) << "a changed colour";
  host.RunFor(0.2);
  EXPECT_EQ(host->framesPresented(), settled + 1);

  for (Uint8 event : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED}) {
    const int before = host->framesPresented();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = SDL_GetWindowID(host->window());
    SDL_PushEvent(&e);
    host->Step();
    EXPECT_EQ(host->framesPresented(), before + 1) << int(event);
  }

  host.RunFor(0.2);
  SDL_Surface* shot = host->Capture();
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(Near(DesktopTestHost::PixelAt(shot, host.At(*box)), {0, 0, 255, 255}));
  SDL_FreeSurface(shot);
}

// At rest the loop sleeps until the next thing that is due: nothing at all here once the last
// change has settled. A hidden window draws nothing, and shows the latest picture when it is
// shown again.
TEST(DesktopIdleTest, AtRestNothingIsDueAndAHiddenWindowDrawsNothing) {
  DesktopTestHost host;
  ASSERT_EQ(host->error(), "");
  WidgetScene::Build(host->engine());
  host.RunFor(0.5);
  EXPECT_LE(host->SecondsToNextWork(), DesktopHost::kBusySleep) << "just after a change it still looks often";
  host.RunFor(DesktopHost::kSettleSeconds + 0.5);
  EXPECT_GT(host->SecondsToNextWork(), 1000) << "nothing is due";

  engine::Node* box = host->engine().Find("Canvas/RedBox");
  ASSERT_NE(box, nullptr);
  SDL_HideWindow(host->window());
  host.RunFor(0.2);
  const int hidden = host->framesPresented();
  box->GetComponent<engine::Image>()->SetColor(engine::Color(0, 1, 0, 1));
  host.RunFor(0.2);
  EXPECT_EQ(host->framesPresented(), hidden) << "nothing is drawn for a hidden window";
  SDL_ShowWindow(host->window());
  host.RunFor(0.2);
  EXPECT_GT(host->framesPresented(), hidden);
  SDL_Surface* shot = host->Capture();
  ASSERT_NE(shot, nullptr);
  EXPECT_TRUE(Near(DesktopTestHost::PixelAt(shot, host.At(*box)), {0, 255, 0, 255})) << "the change made while hidden";
  SDL_FreeSurface(shot);
}

}  // namespace

namespace {

// The active button of the active scene whose label reads text, or nullptr.
engine::Node* ActiveButtonLabelled(engine::Engine& engine, std::string_view text) {
  std::vector<engine::Button*> buttons;
  engine.activeScene().root().GetComponentsInChildren(buttons);
  for (engine::Button* b : buttons) {
    auto* label = b->node().GetComponentInChildren<engine::Text>();
    if (b->isActiveAndEnabled() && label && label->plainText() == text) return &b->node();
  }
  return nullptr;
}

// The app from its real assets, paired with the virtual toy and resting on the home screen:
// the keep-alive, the battery poll answered with the same level and the toy panel's look at the
// toy after each call go on for minutes without one frame presented.
TEST(DesktopIdleTest, TheHomeScreenAtRestPresentsNothing) {
  if (!std::filesystem::exists(DesktopTestHost::SourceDir() / "assets/scenes/main.json")) {
    GTEST_SKIP() << "the app's scenes are not there";
  }
  DesktopOptions o = DesktopTestHost::Options(DesktopOptions::ToyKind::Sim);
  o.assetsDir = DesktopTestHost::SourceDir() / "assets";
  DesktopTestHost host(o);
  ASSERT_EQ(host->error(), "");
  ASSERT_TRUE(host.RunUntil("Tx: 04 01 ", 40)) << "the app asks the toy to pair";
  auto accept = host->panel()->ButtonCenter("accept", host->layout());
  ASSERT_TRUE(accept);
  DesktopTestHost::ClickAtWindowPoint(host->DrawableToWindow(*accept));
  ASSERT_TRUE(host.RunUntil("Rx: AUTHENTICATION_STATUS04 01", 5));
  ASSERT_TRUE(host.RunUntilHolds([&] { return ActiveButtonLabelled(host->engine(), "OK") != nullptr; }, 5));
  host.RunFor(0.5);
  DesktopTestHost::ClickAtWindowPoint(host->WindowPointOf(*ActiveButtonLabelled(host->engine(), "OK")));
  engine::Node* home = host->engine().Find("Canvas/Home/Main");
  ASSERT_NE(home, nullptr);
  ASSERT_TRUE(host.RunUntilHolds([&] { return home->activeInHierarchy(); }, 10)) << "OK leads home";
  ASSERT_TRUE(host.RunUntil("Rx: INDICATE BATTERY LEVEL 200", 15)) << "the first battery report shows the bar";
  host.RunFor(3);

  const int settled = host->framesPresented();
  host.RunFor(150);
  EXPECT_TRUE(host.Printed("Check battery")) << "the battery poll went on";
  EXPECT_EQ(host->framesPresented(), settled) << "nothing visible changed";
}

}  // namespace
