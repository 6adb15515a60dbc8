#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/devices/Devices.h"
#include "engine/devices/HeadlessUrlOpener.h"
#include "game/ui/UIManager.h"
#include "game/ui/settings/UISettings.h"
#include "korvane/age_verification/AgeVerifcationUIService.h"
#include "korvane/core/ServiceRegistry.h"
#include "korvane/privacy/PrivacyUIService.h"
#include "tests/hosts/desktop/DesktopTestHost.h"
// Last: Xlib (also through SDL_syswm.h) defines macros (None, Status) that the app's headers use as names.
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern "C" char** environ;

namespace {

// Runs xdotool with these arguments and waits for it; its exit status.
int RunXdotool(std::vector<std::string> args) {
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

// A real X server with WebKitGTK (ctest runs this under xvfb-run as desktop.xvfb-webview): the
// privacy notice opens from the settings screen in the page helper's window, laid into the
// app's window below the page's header; its script bridge reports the engine's user agent, the
// page's text is drawn, the view follows a resized window and a link leaves for the browser.
class DesktopWebViewXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!driver || std::string(driver) != "x11" || !std::getenv("DISPLAY")) {
      GTEST_SKIP() << "needs an X server (run by the desktop.xvfb-webview test under xvfb-run)";
    }
    DesktopOptions o = DesktopTestHost::Options();
    o.assetsDir = DesktopTestHost::SourceDir() / "assets";
    o.fixedStep = 0;  // the web view's process answers in real time
    host = std::make_unique<DesktopTestHost>(o);
    ASSERT_EQ((*host)->error(), "");
    engine::Devices::SetUrlOpener(&browser);
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    SDL_SysWMinfo wm;
    SDL_VERSION(&wm.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo((*host)->window(), &wm));
    window = wm.info.x11.window;
  }
  void TearDown() override {
    if (host) host.reset();
    engine::Devices::SetUrlOpener(nullptr);
    if (display) XCloseDisplay(display);
  }

  // Runs frames in real time for a while.
  void Run(double seconds) {
    double end = (*host)->now() + seconds;
    while ((*host)->now() < end) {
      (*host)->Step();
      SDL_Delay(10);
    }
  }

  // The page helper's window: the one child window of the app's window, with its place.
  bool Child(XWindowAttributes& at) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return false;
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
      found = XGetWindowAttributes(display, children[i], &at) && at.map_state == IsViewable;
    }
    if (children) XFree(children);
    return found;
  }

  // Where the view belongs: the phone's screen in window coordinates, less the page's top margin.
  SDL_Rect Expected() {
    engine::Vector2 perDrawable = (*host)->DrawableToWindow({1, 1});
    const engine::Rect& p = (*host)->layout().phone();
    int top = static_cast<int>(660 * (p.width / 1080.0f) / 3);
    return {static_cast<int>(std::lround(p.x * perDrawable.x)),
            static_cast<int>(std::lround((p.y + top) * perDrawable.y)),
            static_cast<int>(std::lround(p.width * perDrawable.x)),
            static_cast<int>(std::lround((p.height - top) * perDrawable.y))};
  }

  // Runs frames until pred holds (true) or the seconds pass (false): the page's process paints
  // and moves on its own time.
  template <class Pred>
  bool Within(double seconds, Pred pred) {
    double end = (*host)->now() + seconds;
    while (!pred()) {
      if ((*host)->now() > end) return false;
      Run(0.1);
    }
    return true;
  }
  // Whether the page's window is where the phone's screen less the margin is.
  bool Placed(XWindowAttributes& at) {
    SDL_Rect want = Expected();
    return Child(at) && std::abs(at.x - want.x) <= 1 && std::abs(at.y - want.y) <= 1 &&
           std::abs(at.width - want.w) <= 1 && std::abs(at.height - want.h) <= 1;
  }
  // Counts the page's paper and ink pixels in the X server's picture of the view's rectangle,
  // and saves the picture.
  void Shoot(int& paper, int& ink, int& total, const std::string& file) {
    SDL_Rect want = Expected();
    int ww = 0, wh = 0;
    SDL_GetWindowSize((*host)->window(), &ww, &wh);
    XImage* shot = XGetImage(display, window, 0, 0, static_cast<unsigned>(ww), static_cast<unsigned>(wh), AllPlanes,
                             ZPixmap);
    paper = ink = total = 0;
    if (!shot) return;
    for (int y = want.y; y < want.y + want.h && y < wh; ++y) {
      for (int x = want.x; x < want.x + want.w && x < ww; ++x) {
        unsigned long px = XGetPixel(shot, x, y);
        SDL_Color c{static_cast<Uint8>((px >> 16) & 0xFF), static_cast<Uint8>((px >> 8) & 0xFF),
                    static_cast<Uint8>(px & 0xFF), 255};
        paper += Near(c, {0xFF, 0xF4, 0xDC, 255}, 6) ? 1 : 0;
        ink += Near(c, {0x2B, 0x1B, 0x3D, 255}, 40) ? 1 : 0;
        ++total;
      }
    }
    SDL_Surface* png = SDL_CreateRGBSurfaceWithFormat(0, ww, wh, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; png && y < wh; ++y) {
      for (int x = 0; x < ww; ++x) {
        static_cast<Uint32*>(png->pixels)[y * png->pitch / 4 + x] = 0xFF000000u | (XGetPixel(shot, x, y) & 0xFFFFFFu);
      }
    }
    if (png) IMG_SavePNG(png, file.c_str());
    SDL_FreeSurface(png);
    XDestroyImage(shot);
  }

  std::unique_ptr<DesktopTestHost> host;
  engine::HeadlessUrlOpener browser;
  Display* display = nullptr;
  Window window = 0;
};

TEST_F(DesktopWebViewXvfb, PrivacyNoticeShowsInWebKitInsideThePhone) {
  ASSERT_TRUE(host->RunUntil("PAIR STATE:", 40)) << "the app reached its pairing screen";
  UIManager::instance()->GotoSubMenu(SubMenus::Settings);
  Run(0.6);
  auto* settings = UIManager::instance()->GetSubMenu(SubMenus::Settings)->node().GetComponent<UISettings>();
  ASSERT_NE(settings, nullptr);
  settings->buttonPrivacy->onClick.Invoke();
  ASSERT_TRUE(host->RunUntil("CallFromJS[ua=", 30)) << "the page's bridge sends the user agent back";
  EXPECT_TRUE(host->Printed("CallOnLoaded[about:blank]"));
  std::string agent;
  for (const auto& line : host->lines()) {
    if (line.rfind("CallFromJS[ua=", 0) == 0) agent = line;
  }
  EXPECT_NE(agent.find("AppleWebKit"), std::string::npos) << agent << ": the real engine's user agent";
  XWindowAttributes at{};
  EXPECT_TRUE(Within(10, [&] { return Placed(at); }))
      << "the page's window sits inside the app's window over the phone, below the header: at " << at.x << ","
      << at.y << " " << at.width << "x" << at.height;

  // The screen as the X server shows it: the page's cream paper with its ink text in the view.
  int paper = 0, ink = 0, total = 0;
  const std::string file = ::testing::TempDir() + "doda-webview-privacy.png";
  EXPECT_TRUE(Within(15, [&] {
    Shoot(paper, ink, total, file);
    return paper > total / 2 && ink > total / 200;
  })) << "the page's paper (" << paper << " of " << total << ") and text (" << ink << ") are drawn (screenshot: "
      << file << ")";

  // A bigger window: the phone grows and the page follows it.
  int ww = 0, wh = 0;
  SDL_GetWindowSize((*host)->window(), &ww, &wh);
  SDL_SetWindowSize((*host)->window(), ww * 3 / 2, wh * 3 / 2);
  EXPECT_TRUE(Within(10, [&] { return Placed(at); }))
      << "the page follows the window: at " << at.x << "," << at.y << " " << at.width << "x" << at.height;

  // A link followed in the page opens in the browser, and the page stays.
  auto* privacy = dynamic_cast<Korvane::Core::Privacy::PrivacyUIService*>(
      Korvane::Core::ServiceRegistry::instance().GetService<Korvane::Core::Privacy::IPrivacyUIService>());
  ASSERT_TRUE(privacy && privacy->screen() && privacy->screen()->webView());
  privacy->screen()->webView()->EvaluateJS(
      "var a = document.createElement('a'); a.href = 'https://example.org/elsewhere'; "
      "document.body.appendChild(a); a.click();");
  ASSERT_TRUE(host->RunUntil("Open URL: https://example.org/elsewhere", 10) ||
              !browser.opened().empty());
  EXPECT_EQ(browser.opened(), std::vector<std::string>{"https://example.org/elsewhere"});
  Run(0.5);
  EXPECT_FALSE(host->Printed("CallOnLoaded[https://example.org/elsewhere]")) << "the view did not go there";

  // "Read it online": the page's own link asks the age gate, which the page makes way for. The
  // reader has scrolled down first, and finds the page where they left it afterwards.
  privacy->screen()->webView()->EvaluateJS(
      "document.body.style.paddingBottom = '3000px'; window.scrollTo(0, 200); "
      "Doda.call('y=' + Math.round(window.scrollY));");
  ASSERT_TRUE(host->RunUntil("CallFromJS[y=", 10));
  std::string scrolled;
  for (const auto& line : host->lines()) {
    if (line.rfind("CallFromJS[y=", 0) == 0) scrolled = line;
  }
  EXPECT_NE(scrolled, "CallFromJS[y=0]") << "the page scrolls";
  privacy->SetPolicy("", "", "https://example.org/privacy-notice", true);
  privacy->screen()->webView()->EvaluateJS("document.querySelector('a[onclick]').click();");
  ASSERT_TRUE(host->RunUntil("CallFromJS[openPolicyUrl]", 10));
  auto* gate = dynamic_cast<Korvane::Core::AgeVerification::AgeVerifcationUIService*>(
      Korvane::Core::ServiceRegistry::instance().GetService<Korvane::Core::AgeVerification::IAgeVerificationUIService>());
  ASSERT_TRUE(gate && gate->screen());
  EXPECT_TRUE(gate->screen()->node().activeInHierarchy());
  EXPECT_TRUE(Within(5, [&] { return !Child(at); })) << "the page's window is out of the gate's way";
  auto loads = [&] { return std::count(host->lines().begin(), host->lines().end(), "CallOnLoaded[about:blank]"); };
  const auto before = loads();
  gate->screen()->SetDate(*Korvane::Utils::DateTime::FromParts(1990, 5, 5));
  gate->OnDoneClick();
  Run(0.2);
  ASSERT_FALSE(browser.opened().empty());
  EXPECT_EQ(browser.opened(), (std::vector<std::string>{"https://example.org/elsewhere", "https://example.org/privacy-notice"}))
      << "an adult: the policy page opens, and the page's own link went nowhere else";
  EXPECT_TRUE(Within(10, [&] { return Placed(at); })) << "the page is back in place";
  EXPECT_EQ(loads(), before) << "the same page: it was not loaded again";
  const auto marks = std::count(host->lines().begin(), host->lines().end(), scrolled);
  privacy->screen()->webView()->EvaluateJS("Doda.call('y=' + Math.round(window.scrollY));");
  double end = (*host)->now() + 10;
  while (std::count(host->lines().begin(), host->lines().end(), scrolled) == marks && (*host)->now() < end) Run(0.1);
  EXPECT_EQ(std::count(host->lines().begin(), host->lines().end(), scrolled), marks + 1)
      << "the reader's place is kept (" << scrolled << ")";

  // Closing the page ends its helper: the window is gone.
  privacy->screen()->buttonExit->onClick.Invoke();
  EXPECT_TRUE(Within(5, [&] { return !Child(at); }));
}

// The pointer goes from the page (the helper's own window) straight to the header's close
// button and clicks at once, as a touchscreen's tap does: the click closes the page (the window
// takes the focus with that very press).
TEST_F(DesktopWebViewXvfb, AClickRightAfterLeavingThePageReachesTheCloseButton) {
  ASSERT_TRUE(host->RunUntil("PAIR STATE:", 40)) << "the app reached its pairing screen";
  UIManager::instance()->GotoSubMenu(SubMenus::Settings);
  Run(0.6);
  auto* settings = UIManager::instance()->GetSubMenu(SubMenus::Settings)->node().GetComponent<UISettings>();
  ASSERT_NE(settings, nullptr);
  settings->buttonPrivacy->onClick.Invoke();
  ASSERT_TRUE(host->RunUntil("CallOnLoaded[about:blank]", 30));
  XWindowAttributes at{};
  ASSERT_TRUE(Within(10, [&] { return Placed(at); }));
  auto* privacy = dynamic_cast<Korvane::Core::Privacy::PrivacyUIService*>(
      Korvane::Core::ServiceRegistry::instance().GetService<Korvane::Core::Privacy::IPrivacyUIService>());
  ASSERT_TRUE(privacy && privacy->screen() && privacy->screen()->buttonExit);
  engine::Node& exit = privacy->screen()->buttonExit->node();
  ASSERT_TRUE(exit.activeInHierarchy());

  const std::string id = std::to_string(window);
  ASSERT_EQ(RunXdotool({"mousemove", "--window", id, std::to_string(at.x + at.width / 2),
                        std::to_string(at.y + at.height / 2)}),
            0);
  Run(0.5);  // the pointer rests on the page
  engine::Vector2 p = (*host)->WindowPointOf(exit);
  ASSERT_EQ(RunXdotool({"mousemove", "--window", id, std::to_string(static_cast<int>(p.x)),
                        std::to_string(static_cast<int>(p.y)), "click", "1"}),
            0);
  EXPECT_TRUE(Within(5, [&] { return !exit.activeInHierarchy() && !Child(at); }))
      << "the close button took the first click after the page";
}

}  // namespace
