#pragma once
#include <filesystem>
#include <memory>
#include <vector>

#include <SDL2/SDL.h>

#include "engine/core/Vector2.h"
#include "hosts/desktop/PhoneLayout.h"

// The desktop host's web views: WebKitGTK pages inside the window (X11 only, and only when the
// app was built with WebKitGTK); anywhere else the engine keeps its headless web view. Made
// once the window exists, it plugs itself into the engine's devices and unplugs when destroyed
// (after the app, whose screens own the views).
class DesktopWebViews {
 public:
  DesktopWebViews(SDL_Window* window, const std::filesystem::path& cacheDir);
  ~DesktopWebViews();
  DesktopWebViews(const DesktopWebViews&) = delete;
  DesktopWebViews& operator=(const DesktopWebViews&) = delete;

  // True when pages show in WebKitGTK.
  bool enabled() const { return impl_ != nullptr; }
  // True while a page is open.
  bool busy() const;
  // Appends the open pages' helper connections, which their events make readable.
  void AppendWaitFds(std::vector<int>& fds) const;
  // Once a frame: follows the phone's place in the window and hands the pages' events over.
  // windowPerDrawable: window coordinates per drawable pixel.
  void Update(const PhoneLayout& layout, engine::Vector2 windowPerDrawable);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
