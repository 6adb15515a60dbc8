/*
 * Starts and stops camera recordings that run in the page, and hands each result to whoever asked
 * for it. A number ties the two sides together: Create starts the page's recorder under a new id
 * and stores the callback, and Done uses the same id to find that callback again. The recorder
 * object given to the caller holds little more than the id and sends the stop.
 */
#include "hosts/web/WebVideoRecorderFactory.h"

#include <utility>

#include <emscripten.h>
#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

// 1 when the recording could begin, else 0 (no MediaRecorder, no camera stream).
EM_JS(int, doda_web_record_start, (int id, int frameRate, int videoBitRate), {
  return DodaMedia.recordStart(id, frameRate, videoBitRate) ? 1 : 0;
});
EM_JS(void, doda_web_record_stop, (int id), { DodaMedia.recordStop(id); });

namespace {

WebVideoRecorderFactory* gWebRecorders = nullptr;

// One recording: its page side runs until FinishWriting.
class WebRecordingInProgress : public engine::IVideoRecorder {
 public:
  explicit WebRecordingInProgress(int id) : id_(id) {}
  ~WebRecordingInProgress() override {
    if (!finished_) doda_web_record_stop(id_);
  }
  void CommitFrame(const uint8_t*, int, int, int64_t) override {}
  void CommitSamples(const float*, std::size_t, int64_t) override {}
  void FinishWriting(int64_t) override {
    if (finished_) return;
    // Set before the stop is sent, so neither a second call nor the destructor stops the same id
    // again.
    finished_ = true;
    doda_web_record_stop(id_);
  }
  bool filmsDevices() const override { return true; }

 private:
  int id_;
  bool finished_ = false;
};

}  // namespace

WebVideoRecorderFactory::WebVideoRecorderFactory() { gWebRecorders = this; }

WebVideoRecorderFactory::~WebVideoRecorderFactory() {
  // An older factory that goes away after a newer one was made must not clear the newer one's
  // pointer.
  if (gWebRecorders == this) gWebRecorders = nullptr;
}

WebVideoRecorderFactory* WebVideoRecorderFactory::instance() { return gWebRecorders; }

std::unique_ptr<engine::IVideoRecorder> WebVideoRecorderFactory::Create(const engine::VideoRecorderSettings& settings,
                                                                        engine::IVideoRecorder::Finished onFinished) {
  // Ids start at 1, and a failed start uses its id up: if 1 fails, the next attempt is 2.
  const int id = ++next_;
  if (!doda_web_record_start(id, settings.frameRate, settings.videoBitRate)) {
    engine::Debug::LogError("Recording: this browser cannot record the camera (no MediaRecorder, or no camera picture)");
    return nullptr;
  }
  waiting_[id] = std::move(onFinished);
  return std::make_unique<WebRecordingInProgress>(id);
}

void WebVideoRecorderFactory::Done(int id, const std::string& path, const std::string& why) {
  auto it = waiting_.find(id);
  if (it == waiting_.end()) return;
  // Taken out before the erase, which destroys the stored function. A second report for the same
  // id then finds no entry and is ignored.
  engine::IVideoRecorder::Finished done = std::move(it->second);
  waiting_.erase(it);
  if (path.empty()) engine::Debug::LogWarning(fmt::format("Recording: the browser's recording failed ({})", why));
  if (!done) return;
  // With an engine running, the callback waits in the main thread's queue instead of running
  // inside the page's call; without one it runs at once.
  if (engine::Engine* e = engine::Engine::current()) {
    e->mainThread().Post([done = std::move(done), path] { done(path); });
  } else {
    done(path);
  }
}
