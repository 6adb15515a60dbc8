/*
 * Offers a file to the page under a numbered token and keeps the caller's callback in waiting_
 * until Answer brings that token back. A path that is no regular file never reaches the page: its
 * callback gets Failed inside Share itself.
 */
#include "hosts/web/WebShareSheet.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include <emscripten.h>
#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

EM_JS(void, doda_web_share, (int token, const char* path, const char* title), {
  DodaMedia.share(token, UTF8ToString(path), UTF8ToString(title));
});

namespace {
WebShareSheet* gWebShareSheet = nullptr;
}

WebShareSheet::WebShareSheet() { gWebShareSheet = this; }

WebShareSheet::~WebShareSheet() {
  if (gWebShareSheet == this) gWebShareSheet = nullptr;
}

WebShareSheet* WebShareSheet::instance() { return gWebShareSheet; }

void WebShareSheet::Share(const std::string& path, const std::string&, const std::string& title, Done done) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    engine::Debug::LogWarning(fmt::format("Share: nothing could share {}: no such file", path));
    if (done) done(engine::ShareOutcome::Failed);
    return;
  }
  // Stored before the page is called, so even an immediate answer finds its callback; the first
  // share gets token 1.
  const int token = ++next_;
  waiting_[token] = std::move(done);
  engine::Debug::Log("Share: offering " + path);
  doda_web_share(token, path.c_str(), title.c_str());
}

void WebShareSheet::Answer(int token, int outcome, const std::string& text) {
  auto it = waiting_.find(token);
  if (it == waiting_.end()) return;
  // Taken out of the map before it runs, so a repeated answer for this token finds nothing.
  Done done = std::move(it->second);
  waiting_.erase(it);
  engine::ShareOutcome how = engine::ShareOutcome::Shared;
  // Any code other than 2 or 3 stays Shared.
  if (outcome == 2) how = engine::ShareOutcome::Failed;
  if (outcome == 3) how = engine::ShareOutcome::Unsupported;
  if (how == engine::ShareOutcome::Shared) {
    engine::Debug::Log("Share: " + text);
  } else {
    engine::Debug::LogWarning("Share: nothing could share the video: " + text);
  }
  if (!done) return;
  if (engine::Engine* e = engine::Engine::current()) {
    // Posted so that the callback does not run inside the page's call into Answer.
    e->mainThread().Post([done = std::move(done), how] { done(how); });
  } else {
    done(how);
  }
}
