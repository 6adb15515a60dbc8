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
#include "game/comms/BLEManager.h"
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
// xdotool reach the window through the X server, SDL and the event system. The screen stands
// in for the pairing screen until it exists: "ButtonConnect" starts the link's scan (the app
// connects to the virtual toy, then sends its keep-alive), "ButtonPair" asks the toy to pair,
// and the toy panel's "Accept" accepts. Once the pairing screen lands, load it instead and
// click its own controls; the traffic checked stays the same.
class DesktopXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || std::string(driver) != "x11" || !std::getenv("DISPLAY")) {
      GTEST_SKIP() << "needs an X server (run by the desktop.xvfb-click test under xvfb-run)";
    }
    host = std::make_unique<DesktopTestHost>(DesktopTestHost::Options(DesktopOptions::ToyKind::Sim));
    ASSERT_EQ((*host)->error(), "");
    WidgetScene::Build((*host)->engine());
    engine::Engine& e = (*host)->engine();
    AddButton(e, "ButtonConnect", {-300, -100}, [] { BLEManager::instance()->StartScanningForToy(false); });
    AddButton(e, "ButtonPair", {0, -100}, [] { BLEManager::instance()->SendAuthenticationRequest(1); });
    for (int i = 0; i < 10; ++i) (*host)->Step();
  }

  static void AddButton(engine::Engine& e, const char* name, Vector2 pos, std::function<void()> onClick) {
    engine::Node* n = e.CreateNode(name, e.Find("Canvas"));
    n->rect().anchoredPosition = pos;
    n->rect().sizeDelta = {220, 90};
    n->AddComponent<engine::Image>()->color = engine::Color(0.9f, 0.5f, 0.1f);
    n->AddComponent<engine::Button>()->onClick.AddListener(std::move(onClick));
  }

  // Clicks at a point of the window (found by its title) with the X server's pointer.
  void ClickAt(Vector2 p) {
    ASSERT_EQ(Xdotool({"search", "--sync", "--name", "^Doda$", "mousemove", "--window", "%1",
                       std::to_string(static_cast<int>(p.x)), std::to_string(static_cast<int>(p.y)), "click", "1"}),
              0);
  }
  void Click(const std::string& path) { ClickAt((*host)->WindowPointOf(*(*host)->engine().Find("Canvas/" + path))); }

  std::unique_ptr<DesktopTestHost> host;
};

TEST_F(DesktopXvfb, ClicksThroughPairingReachTheToy) {
  Click("ButtonPing");
  EXPECT_TRUE(host->RunUntil("Ping clicked", 5));

  Click("ButtonConnect");
  EXPECT_TRUE(host->RunUntil("BLEManager/SubscribeCharacteristics _isConnected=True", 5));
  EXPECT_TRUE(host->RunUntil("Tx: 50 8D ", 5));
  Click("ButtonPair");
  EXPECT_TRUE(host->RunUntil("Tx: 04 01 ", 5));
  auto accept = (*host)->panel()->ButtonCenter("accept", (*host)->layout());
  ASSERT_TRUE(accept);
  ClickAt((*host)->DrawableToWindow(*accept));
  EXPECT_TRUE(host->RunUntil("Toy panel: accept", 5));
  EXPECT_TRUE(host->RunUntil("Rx: AUTHENTICATION_STATUS04 01", 5));
}

}  // namespace
