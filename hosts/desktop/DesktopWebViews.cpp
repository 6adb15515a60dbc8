/*
 * Connects WebKit pages to the engine when the build has WebKit, the window is on X11 and the
 * helper program is found. If one of these is lacking impl_ stays null, and the other methods then
 * do nothing or answer false.
 */
#include "hosts/desktop/DesktopWebViews.h"

#include <SDL2/SDL_syswm.h>

#include "engine/core/Debug.h"
#include "engine/devices/Devices.h"

#ifdef DODA_HAVE_WEBKIT
#include "devices/webview/WebKitWebViews.h"

struct DesktopWebViews::Impl {
  Impl(std::filesystem::path helper, uint64_t window, std::filesystem::path cacheDir)
      : views(std::move(helper), window, std::move(cacheDir)) {}
  WebKitWebViews views;
};
#else
// The unique_ptr needs a complete type to destroy, even in a build that never makes one.
struct DesktopWebViews::Impl {};
#endif

DesktopWebViews::DesktopWebViews([[maybe_unused]] SDL_Window* window, [[maybe_unused]] const std::filesystem::path& cacheDir) {
#ifdef DODA_HAVE_WEBKIT
  SDL_SysWMinfo wm;
  // SDL reads this version to know the struct's layout, so it is set before the query.
  SDL_VERSION(&wm.version);
  if (!window || !SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return;
  std::filesystem::path helper = WebKitWebViews::FindHelper();
  if (helper.empty()) {
    engine::Debug::LogWarning("WebView: no page helper program (doda-webview); pages show in the headless web view");
    return;
  }
  impl_ = std::make_unique<Impl>(helper, static_cast<uint64_t>(wm.info.x11.window), cacheDir);
  engine::Devices::SetWebViews(&impl_->views);
#endif
}

// The engine's pointer is cleared first; impl_ is destroyed only after this body.
DesktopWebViews::~DesktopWebViews() {
  if (impl_) engine::Devices::SetWebViews(nullptr);
}

bool DesktopWebViews::busy() const {
#ifdef DODA_HAVE_WEBKIT
  return impl_ && impl_->views.hasViews();
#else
  return false;
#endif
}

void DesktopWebViews::AppendWaitFds([[maybe_unused]] std::vector<int>& fds) const {
#ifdef DODA_HAVE_WEBKIT
  if (impl_) impl_->views.AppendWaitFds(fds);
#endif
}

void DesktopWebViews::Update([[maybe_unused]] const PhoneLayout& layout, [[maybe_unused]] engine::Vector2 windowPerDrawable) {
#ifdef DODA_HAVE_WEBKIT
  if (!impl_) return;
  // With 0.5 window units per drawable pixel, a phone 400 pixels wide at x 200 gives a page area
  // 200 wide at x 100.
  const engine::Rect& p = layout.phone();
  // Screen pixels of the phone are drawable pixels.
  impl_->views.SetPhoneArea(engine::Rect(p.x * windowPerDrawable.x, p.y * windowPerDrawable.y,
                                         p.width * windowPerDrawable.x, p.height * windowPerDrawable.y),
                            windowPerDrawable.y);
  impl_->views.Poll();
#endif
}
