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

}  // namespace
