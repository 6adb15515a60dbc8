#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/devices/IWebView.h"

class WebKitWebView;

// The desktop host's web views: each shows its page with WebKitGTK in a helper process of its
// own (doda-webview), as a child window of the host's X11 window laid over the phone's screen
// at the view's margins. The host tells it where the phone is in the window (every frame; a
// move or resize moves the views) and polls it for the helpers' events once per frame.
class WebKitWebViews : public engine::IWebViews {
 public:
  // helper: the doda-webview program; parentWindow: the X11 window the views go into;
  // cacheDir: where the helpers keep their caches.
  WebKitWebViews(std::filesystem::path helper, uint64_t parentWindow, std::filesystem::path cacheDir);
  ~WebKitWebViews() override;

  std::unique_ptr<engine::IWebView> Create() override;

  // The phone's screen in window coordinates, and window pixels per screen pixel.
  void SetPhoneArea(const engine::Rect& phone, float windowPerScreenPixel);
  // Reads what the helpers sent and hands it to the views' callbacks (on the main thread queue).
  void Poll();

  // The program path from the environment variable DODA_WEBVIEW_HELPER, or the one found from
  // the running program (FindHelperFrom); empty when there is none.
  static std::filesystem::path FindHelper();
  // The helper found from `program`: in its folder or a folder above it, in lib/doda/ there
  // (an installed tree: PREFIX/bin/doda finds PREFIX/lib/doda/doda-webview) or in a build tree.
  static std::filesystem::path FindHelperFrom(const std::filesystem::path& program);

  const std::filesystem::path& helper() const { return helper_; }
  uint64_t parentWindow() const { return parentWindow_; }
  const std::filesystem::path& cacheDir() const { return cacheDir_; }
  const engine::Rect& phone() const { return phone_; }
  float windowPerScreenPixel() const { return scale_; }
  // True while a view exists.
  bool hasViews() const { return !views_.empty(); }
  // Appends the descriptors of the running helpers: what they send makes them readable, so a
  // host that sleeps at rest waits on them instead of polling.
  void AppendWaitFds(std::vector<int>& fds) const;

 private:
  friend class WebKitWebView;

  std::filesystem::path helper_;
  uint64_t parentWindow_;
  std::filesystem::path cacheDir_;
  engine::Rect phone_{};
  float scale_ = 1;
  std::vector<WebKitWebView*> views_;
};
