#pragma once
#include <functional>

#include "engine/platform/IWallClock.h"

namespace engine {

// A wall clock that is set, not read from the system, and runs with the virtual clock: Now()
// is the date-time last set plus the virtual seconds since it was set (whole seconds). It
// starts at kStart, so that runs are repeatable.
class HeadlessWallClock : public IWallClock {
 public:
  // The date-time a fresh clock shows: Monday 2 June 2025, 10:00:00.
  static constexpr LocalDateTime kStart{2025, 6, 2, 10, 0, 0};
  // Seconds of virtual time; by default the current engine's unscaled time (0 without one).
  using Seconds = std::function<double()>;

  HeadlessWallClock();
  explicit HeadlessWallClock(Seconds seconds);

  LocalDateTime Now() const override;
  // Sets the date and time from now on.
  void Set(const LocalDateTime& now);
  // Sets the time of day, keeping the date; seconds go to `second` (0 unless given).
  void SetTimeOfDay(int hour, int minute, int second = 0);
  // Sets the date, keeping the time of day.
  void SetDate(int year, int month, int day);

 private:
  double Elapsed() const;

  Seconds seconds_;
  int64_t base_;        // the date-time set, in LocalDateTime seconds
  double setAt_ = 0;    // virtual time when it was set
};

}  // namespace engine
