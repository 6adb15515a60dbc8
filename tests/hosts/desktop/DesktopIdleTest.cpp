#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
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
