/*
 * Hands finished videos to the page to download and reports the outcome to the app. Each save
 * waits under its own token until the page calls Saved(), which logs the result, makes a playback
 * copy on success and queues the app's callbacks. The last saved path is also what PickVideo()
 * answers with.
 */
#include "hosts/web/WebGallery.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include <emscripten.h>
#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

EM_JS(void, doda_web_gallery_save, (int token, const char* file, const char* fileName), {
  DodaMedia.gallerySave(token, UTF8ToString(file), UTF8ToString(fileName));
});

namespace {

WebGallery* gWebGallery = nullptr;

// Runs fn at once when there is no engine to queue it on, so the result is still delivered.
void PostToMain(std::function<void()> fn) {
  if (engine::Engine* e = engine::Engine::current()) {
    e->mainThread().Post(std::move(fn));
  } else {
    fn();
  }
}

}  // namespace

WebGallery::WebGallery() { gWebGallery = this; }

WebGallery::~WebGallery() {
  if (gWebGallery == this) gWebGallery = nullptr;
}

WebGallery* WebGallery::instance() { return gWebGallery; }

void WebGallery::SaveVideoToGallery(const std::string& file, const std::string& album, const std::string& fileName,
                                    SaveResult onResult, PathResult onSavedPath) {
  const int token = ++next_;
  // Stored before the page is asked, so that even an immediate answer finds its callbacks.
  waiting_[token] = Waiting{std::move(onResult), std::move(onSavedPath)};
  engine::Debug::Log(fmt::format("Gallery: downloading {} as {} (album {})", file, fileName, album));
  doda_web_gallery_save(token, file.c_str(), fileName.c_str());
}

void WebGallery::Saved(int token, bool ok, const std::string& text) {
  auto it = waiting_.find(token);
  if (it == waiting_.end()) return;
  // Taken out of the map first, so a second answer with the same token is ignored.
  Waiting w = std::move(it->second);
  waiting_.erase(it);
  if (!ok) {
    engine::Debug::LogWarning("Gallery: the video could not be downloaded: " + text);
    // The first argument of onResult is true for a failure.
    PostToMain([w = std::move(w), text] {
      if (w.onResult) w.onResult(true, text);
    });
    return;
  }
  engine::Debug::Log("Gallery: download started of " + text);
  saved_ = text;
  // The playback copy, as a phone's gallery plugin gives one: deleted once playing has begun.
  DeleteTemporaryCopy();
  std::error_code ec;
  std::filesystem::create_directories("/tmp", ec);
  const std::string copy = "/tmp/playback" + std::filesystem::path(text).extension().string();
  // copy_ is set only if the copy worked, so a failed one leaves temporaryCopyPath() empty. A path
  // ending in ".webm" gives "/tmp/playback.webm".
  if (std::filesystem::copy_file(text, copy, std::filesystem::copy_options::overwrite_existing, ec)) copy_ = copy;
  PostToMain([w = std::move(w), text] {
    if (w.onResult) w.onResult(false, "");
    if (w.onSavedPath) w.onSavedPath(text);
  });
}

void WebGallery::DeleteTemporaryCopy() {
  if (copy_.empty()) return;
  std::error_code ec;
  std::filesystem::remove(copy_, ec);
  copy_.clear();
}

void WebGallery::PickVideo(const std::string& title, const std::string&, PathResult onPicked) {
  std::error_code ec;
  // The file is checked again at each pick, so one removed since the save is answered with an
  // empty path.
  std::string picked = !saved_.empty() && std::filesystem::is_regular_file(saved_, ec) ? saved_ : "";
  engine::Debug::Log(picked.empty() ? fmt::format("Gallery: {}: no video was saved in this page yet", title)
                                    : fmt::format("Gallery: {}: the last video saved, {}", title, picked));
  PostToMain([onPicked = std::move(onPicked), picked] {
    if (onPicked) onPicked(picked);
  });
}
