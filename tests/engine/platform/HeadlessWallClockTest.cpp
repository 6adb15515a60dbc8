/*
 * Checks a wall clock that starts at a fixed moment and advances with a time source the test
 * controls, then the date type it returns. The clock test moves time over minute, day, month and
 * year ends. The date test covers validation and conversion to and from seconds.
 */
#include <gtest/gtest.h>

#include "engine/platform/HeadlessWallClock.h"

namespace {

using engine::HeadlessWallClock;
using engine::LocalDateTime;

TEST(HeadlessWallClock, StartsFixedAndRunsWithVirtualTimeAcrossMidnightAndMonthEnds) {
  double t = 0;
  HeadlessWallClock clock([&] { return t; });
  EXPECT_EQ(clock.Now(), HeadlessWallClock::kStart);

  // Cutting off the fraction would show 10:00:59, so the clock has to round.
  t = 59.9999999;  // a float sum a hair under a minute
  EXPECT_EQ(clock.Now().ToString(), "2025-06-02 10:01:00");

  clock.SetDate(2024, 2, 28);
  // Sets the seconds to zero as well, and later time counts on from here.
  clock.SetTimeOfDay(23, 59);
  EXPECT_EQ(clock.Now().ToString(), "2024-02-28 23:59:00");
  // 23:59:00 plus 61 s is 00:00:01 on the next day, the 29th in a leap year.
  t += 61;
  EXPECT_EQ(clock.Now().ToString(), "2024-02-29 00:00:01");
  t += 86400;
  EXPECT_EQ(clock.Now().ToString(), "2024-03-01 00:00:01");

  clock.Set(*LocalDateTime::FromParts(1999, 12, 31, 23, 59, 59));
  t += 1;
  EXPECT_EQ(clock.Now().ToString(), "2000-01-01 00:00:00");
}

TEST(LocalDateTime, FromPartsRefusesImpossibleDatesAndRoundTripsThroughSeconds) {
  EXPECT_FALSE(LocalDateTime::FromParts(2023, 2, 29));
  // Century years are leap years only when divisible by 400, so 1900 is not and 2000 is.
  EXPECT_FALSE(LocalDateTime::FromParts(1900, 2, 29));
  EXPECT_TRUE(LocalDateTime::FromParts(2000, 2, 29));
  EXPECT_FALSE(LocalDateTime::FromParts(2024, 13, 1));
  EXPECT_FALSE(LocalDateTime::FromParts(2024, 4, 31));
  EXPECT_FALSE(LocalDateTime::FromParts(2024, 1, 1, 24, 0));
  EXPECT_FALSE(LocalDateTime::FromParts(0, 1, 1));
  // Covers both ends of the years 1 to 9999 and both sides of 1970, where the second count changes
  // sign.
  for (auto t : {*LocalDateTime::FromParts(1, 1, 1), *LocalDateTime::FromParts(1969, 12, 31, 23, 59, 59),
                 *LocalDateTime::FromParts(1970, 1, 1), *LocalDateTime::FromParts(9999, 12, 31, 23, 59, 59)}) {
    EXPECT_EQ(LocalDateTime::FromSeconds(t.ToSeconds()), t) << t.ToString();
  }
  EXPECT_EQ(LocalDateTime::FromParts(1970, 1, 2)->ToSeconds(), 86400);
}

}  // namespace
