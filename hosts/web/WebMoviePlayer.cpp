/*
 * Plays one movie at a time through the page and reports its end once. A stop, a tap, the page's
 * report or a new Play() all end it through Finish(). serial_ numbers the plays so that Ended()
 * can ignore a late report.
 */
#include "hosts/web/WebMoviePlayer.h"

#include <utility>

#include <emscripten.h>
#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

EM_JS(void, doda_web_movie_play, (int serial, const char* path, float r, float g, float b), {
  DodaWeb.moviePlay(serial, UTF8ToString(path), r, g, b);
});
EM_JS(void, doda_web_movie_stop, (), { DodaWeb.movieStop(); });

void WebMoviePlayer::Play(const std::string& path, engine::Color background, ControlMode mode, Finished onFinished) {
  // Ends the old movie first, so its callback still fires before the new one replaces it.
  if (playing_) Stop();
  playing_ = true;
  mode_ = mode;
  path_ = path;
  onFinished_ = std::move(onFinished);
  ++serial_;
  engine::Debug::Log(fmt::format("Movie: {}", path));
  std::string file = path.starts_with("/") ? path : "/assets/" + path;
  doda_web_movie_play(serial_, file.c_str(), background.r, background.g, background.b);
}

void WebMoviePlayer::Stop() {
  if (playing_) Finish();
}

void WebMoviePlayer::Ended(int serial, bool ok) {
  if (!playing_ || serial != serial_) return;
  if (!ok) engine::Debug::LogError(fmt::format("Movie: cannot play {}", path_));
  Finish();
}

void WebMoviePlayer::OnInput() {
  if (playing_ && mode_ != ControlMode::Hidden) Finish();
}

void WebMoviePlayer::Finish() {
  playing_ = false;
  // The first movie plays as 1 and this makes it 2, so a late report for 1 no longer matches; the
  // next one plays as 3.
  ++serial_;
  doda_web_movie_stop();
  engine::Debug::Log(fmt::format("Movie: finished {}", path_));
  // The game's callback runs on the engine's main thread queue, as the other players do.
  if (auto done = std::exchange(onFinished_, nullptr)) {
    if (engine::Engine* e = engine::Engine::current()) {
      e->mainThread().Post(std::move(done));
    } else {
      done();
    }
  }
}
