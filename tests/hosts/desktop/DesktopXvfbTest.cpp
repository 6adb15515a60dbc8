#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "hosts/desktop/ToyPanel.h"
#include "tests/hosts/desktop/DesktopTestHost.h"
#include "tests/hosts/desktop/WidgetScene.h"

extern char** environ;

namespace {

using engine::Vector2;

// Runs xdotool with these arguments and waits for it; its exit status.
int Xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A real X server (ctest runs this under xvfb-run with SDL_VIDEODRIVER=x11): clicks made with
// xdotool reach the window through the X server, SDL and the event system. First a button of
// the widget screen, then the app itself from the real assets: once the splash is over the
// pairing screen connects to the virtual toy and asks it to pair; a click on the panel's
// "Accept" pairs, a click on the screen's "OK" leads home.
class DesktopXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || std::string(driver) != "x11" || !std::getenv("DISPLAY")) {
      GTEST_SKIP() << "needs an X server (run by the desktop.xvfb-click test under xvfb-run)";
    }
  }

  // The X server's pointer and the window's events come in real time: so does the host's clock.
  void Open(DesktopOptions options) {
    options.fixedStep = 0;
    host = std::make_unique<DesktopTestHost>(options);
    ASSERT_EQ((*host)->error(), "");
    for (int i = 0; i < 10; ++i) (*host)->Step();
  }

  // Clicks at a point of the window (found by its title) with the X server's pointer.
  void ClickAt(Vector2 p) {
    ASSERT_EQ(Xdotool({"search", "--sync", "--name", "^Doda$", "mousemove", "--window", "%1",
                       std::to_string(static_cast<int>(p.x)), std::to_string(static_cast<int>(p.y)), "click", "1"}),
              0);
  }

  // The active button whose label reads text, or nullptr.
  engine::Node* ButtonLabelled(std::string_view text) {
    std::vector<engine::Button*> buttons;
    (*host)->engine().activeScene().root().GetComponentsInChildren(buttons);
    for (engine::Button* b : buttons) {
      auto* label = b->node().GetComponentInChildren<engine::Text>();
      if (b->isActiveAndEnabled() && label && label->plainText() == text) return &b->node();
    }
    return nullptr;
  }

  // Runs frames (real time) until pred holds or seconds pass.
  template <class Pred>
  bool RunWhileNot(Pred pred, double seconds) {
    double end = (*host)->now() + seconds;
    while (!pred() && (*host)->now() < end) {
      (*host)->Step();
      SDL_Delay(10);
    }
    return pred();
  }

  std::unique_ptr<DesktopTestHost> host;
};

TEST_F(DesktopXvfb, AClickReachesTheButtonUnderThePointer) {
  Open(DesktopTestHost::Options());
  WidgetScene::Build((*host)->engine());
  (*host)->Step();
  ClickAt((*host)->WindowPointOf(*(*host)->engine().Find("Canvas/ButtonPing")));
  EXPECT_TRUE(host->RunUntil("Ping clicked", 5));
}

TEST_F(DesktopXvfb, ClicksThroughPairingReachTheToy) {
  DesktopOptions o = DesktopTestHost::Options(DesktopOptions::ToyKind::Sim);
  o.assetsDir = DesktopTestHost::SourceDir() / "assets";
  Open(o);
  ASSERT_TRUE(host->RunUntil("Tx: 04 01 ", 40)) << "the pairing screen asks the toy to pair";
  auto accept = (*host)->panel()->ButtonCenter("accept", (*host)->layout());
  ASSERT_TRUE(accept);
  ClickAt((*host)->DrawableToWindow(*accept));
  EXPECT_TRUE(host->RunUntil("Toy panel: accept", 5));
  EXPECT_TRUE(host->RunUntil("Rx: AUTHENTICATION_STATUS04 01", 5));

  ASSERT_TRUE(RunWhileNot([&] { return ButtonLabelled("OK") != nullptr; }, 5));
  RunWhileNot([] { return false; }, 0.5);  // the button settles where it shows
  ClickAt((*host)->WindowPointOf(*ButtonLabelled("OK")));
  engine::Node* home = (*host)->engine().Find("Canvas/Home/Main");
  ASSERT_NE(home, nullptr);
  EXPECT_TRUE(RunWhileNot([&] { return home->activeInHierarchy(); }, 10)) << "OK leads home";
}

}  // namespace
