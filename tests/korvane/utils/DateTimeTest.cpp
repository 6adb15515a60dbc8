/*
 * Checks a calendar date type in both directions: dates built from parts or ticks are read back
 * through their fields and text, and text is parsed into dates. The At helper builds most of the
 * expected values through FromParts, so a fault there would show up in the parse and print checks
 * too. Text or parts that form no date are expected to give an empty optional, while tick counts
 * off the calendar are pulled to its nearest end.
 */
#include "korvane/utils/DateTime.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using Korvane::Utils::DateTime;

namespace {

// Dereferences the optional unchecked, so the arguments must form a real date. Parts that
// FromParts refuses are tested by calling it directly.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return *DateTime::FromParts(y, mo, d, h, mi, s); }

}  // namespace

TEST(DateTimeTest, ZeroDateIsYearOneAtMidnight) {
  DateTime zero;
  EXPECT_EQ(zero.Ticks(), 0);
  EXPECT_EQ(zero.Year(), 1);
  EXPECT_EQ(zero.Month(), 1);
  EXPECT_EQ(zero.Day(), 1);
  EXPECT_EQ(zero, At(1, 1, 1));
  EXPECT_EQ(zero.ToString(), "1/1/0001 12:00:00 AM");
}

TEST(DateTimeTest, TextFormReadsBackToTheSameDate) {
  struct Case {
    DateTime date;
    std::string text;
  };
  for (const Case& c : {
           // Hours 0 and 12 both print as 12 and differ in the suffix alone, hence a row for each.
           Case{At(2015, 1, 1), "1/1/2015 12:00:00 AM"},
           Case{At(2015, 1, 1, 12, 0, 0), "1/1/2015 12:00:00 PM"},
           Case{At(2024, 2, 29, 23, 59, 59), "2/29/2024 11:59:59 PM"},
           Case{At(1999, 12, 31, 0, 30, 5), "12/31/1999 12:30:05 AM"},
           Case{At(9999, 12, 31, 13, 1, 2), "12/31/9999 1:01:02 PM"},
           Case{DateTime(), "1/1/0001 12:00:00 AM"},
       }) {
    EXPECT_EQ(c.date.ToString(), c.text);
    EXPECT_EQ(DateTime::Parse(c.text), c.date) << c.text;
  }
}

TEST(DateTimeTest, ParseIsLenientAboutFormButRefusesWhatIsNoDate) {
  struct Case {
    std::string text;
    std::optional<DateTime> date;
  };
  for (const Case& c : {
           // With a suffix the hour must be 1 to 12, so 13 PM and 0 AM fail; without one, 16:05 is
           // fine and 24:00 is too far.
           Case{"  3/7/2010 4:05:06 pm ", At(2010, 3, 7, 16, 5, 6)},
           Case{"3/7/2010", At(2010, 3, 7)},
           Case{"3/7/2010 16:05", At(2010, 3, 7, 16, 5)},
           Case{"2010-03-07", At(2010, 3, 7)},
           Case{"2010-03-07T16:05:06", At(2010, 3, 7, 16, 5, 6)},
           Case{"2010-03-07 16:05", At(2010, 3, 7, 16, 5)},
           Case{"", std::nullopt},
           Case{"yesterday", std::nullopt},
           Case{"2/29/2023 12:00:00 AM", std::nullopt},
           Case{"13/1/2010", std::nullopt},
           Case{"1/1/2010 13:00:00 PM", std::nullopt},
           Case{"1/1/2010 0:00:00 AM", std::nullopt},
           Case{"1/1/2010 12:00:00 AM trailing", std::nullopt},
           Case{"1/1/0 12:00:00 AM", std::nullopt},
           Case{"1/1/2010 24:00", std::nullopt},
       }) {
    EXPECT_EQ(DateTime::Parse(c.text), c.date) << '"' << c.text << '"';
  }
}

TEST(DateTimeTest, MonthLengthsFollowTheGregorianLeapRule) {
  EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DateTime::DaysInMonth(2023, 2), 28);
  // 1900 divides by 100 but not by 400, so it has no leap day; 2000 divides by 400 and has one.
  EXPECT_EQ(DateTime::DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DateTime::DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DateTime::DaysInMonth(2023, 4), 30);
  EXPECT_EQ(DateTime::DaysInMonth(2023, 13), 0);
  EXPECT_FALSE(DateTime::FromParts(2023, 4, 31));
}

TEST(DateTimeTest, TicksOutsideTheCalendarAreClampedToItsEnds) {
  EXPECT_EQ(DateTime(-5), DateTime());
  DateTime last(INT64_MAX);
  EXPECT_EQ(last.Year(), 9999);
  EXPECT_EQ(last.Month(), 12);
  EXPECT_EQ(last.Day(), 31);
  EXPECT_EQ(At(2020, 6, 15, 10, 20, 30).Date(), At(2020, 6, 15));
}
