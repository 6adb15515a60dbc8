/*
 * Hands out web views, passes the phone's place in the window on to them and polls them for
 * events. The caller of Create owns the view it gets; views_ holds plain pointers and deletes
 * nothing. The two search functions locate the helper program on disk.
 */
#include "devices/webview/WebKitWebViews.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "devices/webview/WebKitWebView.h"

WebKitWebViews::WebKitWebViews(std::filesystem::path helper, uint64_t parentWindow, std::filesystem::path cacheDir)
    : helper_(std::move(helper)), parentWindow_(parentWindow), cacheDir_(std::move(cacheDir)) {}

WebKitWebViews::~WebKitWebViews() = default;

std::unique_ptr<engine::IWebView> WebKitWebViews::Create() { return std::make_unique<WebKitWebView>(*this); }

void WebKitWebViews::SetPhoneArea(const engine::Rect& phone, float windowPerScreenPixel) {
  if (phone.x == phone_.x && phone.y == phone_.y && phone.width == phone_.width && phone.height == phone_.height &&
      windowPerScreenPixel == scale_) {
    return;
  }
  // Stored before the loop, because a view can read the area back through phone() and
  // windowPerScreenPixel() while it places itself.
  phone_ = phone;
  scale_ = windowPerScreenPixel;
  for (WebKitWebView* view : views_) view->Place();
}

void WebKitWebViews::AppendWaitFds(std::vector<int>& fds) const {
  for (const WebKitWebView* view : views_) {
    if (int fd = view->helperFd(); fd >= 0) fds.push_back(fd);
  }
}

void WebKitWebViews::Poll() {
  // A callback may destroy a view: walk a copy, skipping the ones gone meanwhile.
  std::vector<WebKitWebView*> views = views_;
  for (WebKitWebView* view : views) {
    if (std::find(views_.begin(), views_.end(), view) != views_.end()) view->Poll();
  }
}

std::filesystem::path WebKitWebViews::FindHelper() {
  // A set variable is returned as it stands, without looking at the disk; an empty value counts as
  // unset.
  if (const char* set = std::getenv("DODA_WEBVIEW_HELPER"); set && *set) return set;
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    if (auto found = FindHelperFrom(self); !found.empty()) return found;
  }
#ifdef DODA_WEBVIEW_HELPER_PATH
  if (access(DODA_WEBVIEW_HELPER_PATH, X_OK) == 0) return DODA_WEBVIEW_HELPER_PATH;
#endif
  return {};
}

std::filesystem::path WebKitWebViews::FindHelperFrom(const std::filesystem::path& program) {
  // For /usr/bin/doda this tries /usr/bin and then /usr, where lib/doda/doda-webview matches an
  // installed tree. The root folder is its own parent, so the walk stops there without searching
  // it.
  for (auto dir = program.parent_path(); !dir.empty() && dir != dir.parent_path(); dir = dir.parent_path()) {
    for (auto candidate : {dir / "doda-webview", dir / "lib" / "doda" / "doda-webview",
                           dir / "devices" / "webview" / "doda-webview"}) {
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
  }
  return {};
}
