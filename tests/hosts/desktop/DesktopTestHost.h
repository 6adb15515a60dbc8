#pragma once
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/core/Node.h"
#include "engine/core/RectTransform.h"
#include "hosts/desktop/DesktopConsole.h"
#include "hosts/desktop/DesktopHost.h"

// A desktop host for tests: SDL's offscreen video driver and dummy audio unless the
// environment names others (the Xvfb test runs the x11 driver), a fresh data folder, the test
// assets of tests/data/desktop, and every console line kept for the test to search. The app runs
// on a fixed-step clock of 60 frames a second unless the options clear it (fixedStep = 0), so a
// test never waits out real seconds and a loaded machine does not change what it measures.
class DesktopTestHost {
 public:
  static std::filesystem::path SourceDir() {
    const char* dir = std::getenv("DODA_SOURCE_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
  }

  DesktopTestHost() : DesktopTestHost(Options()) {}
  explicit DesktopTestHost(DesktopOptions options) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    dataDir_ = std::filesystem::temp_directory_path() / ("doda-desktop-test-" + std::to_string(getpid()) + "-" +
                                                         std::to_string(counter()++));
    std::filesystem::create_directories(dataDir_);
    if (options.dataDir.empty()) options.dataDir = dataDir_;
    if (options.assetsDir.empty()) options.assetsDir = SourceDir() / "tests/data/desktop";
    host_ = std::make_unique<DesktopHost>(options);
    if (host_->error().empty()) host_->console().SetTap([this](std::string_view l) { lines_.emplace_back(l); });
  }
  ~DesktopTestHost() {
    host_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }

  static DesktopOptions Options(DesktopOptions::ToyKind toy = DesktopOptions::ToyKind::None) {
    DesktopOptions o;
    o.toy = toy;
    o.fixedStep = 1.0 / 60.0;
    return o;
  }

  DesktopHost& operator*() { return *host_; }
  DesktopHost* operator->() { return host_.get(); }

  // Runs frames until a console line contains text (true) or the time limit passes: on the
  // host's clock and, for what other threads or processes finish, in real time too.
  bool RunUntil(std::string_view text, double seconds = 5) {
    double end = host_->now() + seconds;
    Uint64 realEnd = SDL_GetTicks64() + static_cast<Uint64>(seconds * 1000);
    std::size_t from = 0;
    while (host_->now() < end || SDL_GetTicks64() < realEnd) {
      for (; from < lines_.size(); ++from) {
        if (lines_[from].find(text) != std::string::npos) return true;
      }
      if (!Frame()) return false;
      if (host_->now() >= end) SDL_Delay(5);
    }
    return false;
  }
  // Runs frames for this long on the host's clock (at least one frame).
  void RunFor(double seconds) {
    double end = host_->now() + seconds;
    do {
      if (!Frame()) return;
    } while (host_->now() < end - 1e-9);
  }
  // Runs frames until pred() holds (true) or the time limit passes (as RunUntil).
  template <typename Pred>
  bool RunUntilHolds(Pred pred, double seconds) {
    double end = host_->now() + seconds;
    Uint64 realEnd = SDL_GetTicks64() + static_cast<Uint64>(seconds * 1000);
    while (!pred()) {
      if ((host_->now() >= end && SDL_GetTicks64() >= realEnd) || !Frame()) return false;
      if (host_->now() >= end) SDL_Delay(5);
    }
    return true;
  }
  bool Printed(std::string_view text) const {
    for (const auto& l : lines_) {
      if (l.find(text) != std::string::npos) return true;
    }
    return false;
  }
  const std::vector<std::string>& lines() const { return lines_; }

  // The colour at a drawable point of a captured frame.
  static SDL_Color PixelAt(SDL_Surface* s, engine::Vector2 p) {
    int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return {0, 0, 0, 0};
    const Uint8* px = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {px[0], px[1], px[2], px[3]};
  }
  // A left press and release at a window point, through SDL's event queue, as the mouse makes them.
  static void ClickAtWindowPoint(engine::Vector2 w) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<int>(w.x);
      e.button.y = static_cast<int>(w.y);
      SDL_PushEvent(&e);
    }
  }
  // The drawable point of a node's centre plus an offset in screen pixels (y up).
  engine::Vector2 At(const engine::Node& node, engine::Vector2 offset = {}) const {
    return host_->layout().ScreenToDrawable(engine::RectTransform::GetScreenCenter(node) + offset);
  }

 private:
  // One frame; on the real clock a short sleep keeps the loop from spinning.
  bool Frame() {
    bool on = host_->Step();
    if (on && host_->options().fixedStep <= 0) SDL_Delay(5);
    return on;
  }
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path dataDir_;
  std::unique_ptr<DesktopHost> host_;
  std::vector<std::string> lines_;
};

// Colour comparison with a tolerance for blending and filtering.
inline ::testing::AssertionResult Near(SDL_Color got, SDL_Color want, int tolerance = 24) {
  auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
  if (close(got.r, want.r) && close(got.g, want.g) && close(got.b, want.b)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ") want ("
                                       << int(want.r) << "," << int(want.g) << "," << int(want.b) << ")";
}
