/*
 * Keeps a base date-time with the virtual time at which it was set, and derives the current time
 * from that pair; setting the clock replaces both.
 */
#include "engine/platform/HeadlessWallClock.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

HeadlessWallClock::HeadlessWallClock()
    : HeadlessWallClock([] {
        Engine* e = Engine::current();
        return e ? e->unscaledTime() : 0.0;
      }) {}

HeadlessWallClock::HeadlessWallClock(Seconds seconds) : seconds_(std::move(seconds)), base_(kStart.ToSeconds()) {
  setAt_ = seconds_ ? seconds_() : 0;
}

// With an empty seconds_ both times read 0, so the clock stands still at base_.
double HeadlessWallClock::Elapsed() const {
  double now = seconds_ ? seconds_() : 0;
  // Frame times are sums of floats: a hair under a whole second counts as that second.
  return std::floor(now - setAt_ + 1e-6);
}

LocalDateTime HeadlessWallClock::Now() const {
  return LocalDateTime::FromSeconds(base_ + static_cast<int64_t>(Elapsed()));
}

void HeadlessWallClock::Set(const LocalDateTime& now) {
  base_ = now.ToSeconds();
  setAt_ = seconds_ ? seconds_() : 0;
}

void HeadlessWallClock::SetTimeOfDay(int hour, int minute, int second) {
  // Read before Set() moves setAt_: 90.5 virtual seconds after 10:00:00 this gives 10:01:30, and
  // the half second is dropped.
  LocalDateTime now = Now();
  now.hour = hour;
  now.minute = minute;
  now.second = second;
  Set(now);
}

void HeadlessWallClock::SetDate(int year, int month, int day) {
  LocalDateTime now = Now();
  now.year = year;
  now.month = month;
  now.day = day;
  Set(now);
}

}  // namespace engine
