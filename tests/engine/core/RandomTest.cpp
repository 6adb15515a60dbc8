/*
 * Checks the random source: that draws stay within their range and reach its ends, what empty and
 * extreme ranges give, and that a seed fixes the whole sequence. The sources are seeded with
 * constants, so even the statistical checks give the same result on each run and cannot fail by
 * chance. The last test pins exact numbers, which makes a change of the algorithm visible.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <vector>

namespace {

using engine::Random;
using engine::RandomSource;

// Enough for counting: the widest range below has 11 values, so each is expected about 1818 times.
constexpr int kDraws = 20000;

TEST(RandomTest, IntegerRangesStayInBoundsAndReachBothEnds) {
  struct Case {
    int min, max;
  };
  const Case cases[] = {{0, 2}, {-5, 5}, {10, 11}, {-3, 0}, {0, 7}};
  RandomSource r(123);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << "]");
    std::map<int, int> exclusive, inclusive;
    for (int i = 0; i < kDraws; ++i) {
      const int e = r.RangeInt(c.min, c.max);
      const int n = r.RangeIntInclusive(c.min, c.max);
      ASSERT_GE(e, c.min);
      ASSERT_LT(e, c.max);
      ASSERT_GE(n, c.min);
      ASSERT_LE(n, c.max);
      ++exclusive[e];
      ++inclusive[n];
    }
    EXPECT_EQ(exclusive.count(c.max), 0u);
    // With the bounds already checked, the right number of distinct values means that none is
    // missing. For {-5, 5} that is 10 values without the upper end and 11 with it.
    EXPECT_EQ(static_cast<int>(exclusive.size()), c.max - c.min);
    EXPECT_EQ(inclusive.count(c.max), 1u);
    EXPECT_EQ(static_cast<int>(inclusive.size()), c.max - c.min + 1);
    // Every value turns up about equally often (a loose bound: this only catches a skew).
    const double expected = double(kDraws) / static_cast<double>(inclusive.size());
    // For 11 values this allows about 1818 plus or minus 273.
    for (const auto& [value, count] : inclusive) EXPECT_NEAR(count, expected, expected * 0.15) << value;
  }
}

TEST(RandomTest, EmptyOrReversedRangesGiveTheMinimum) {
  RandomSource r(5);
  // An exclusive range with equal ends holds no value at all, so the minimum is returned. Reversed
  // ends are not swapped: (9, 2) gives 9, not something between 2 and 9.
  EXPECT_EQ(r.RangeInt(4, 4), 4);
  EXPECT_EQ(r.RangeInt(9, 2), 9);
  EXPECT_EQ(r.RangeIntInclusive(4, 4), 4);
  EXPECT_EQ(r.RangeIntInclusive(9, 2), 9);
}

TEST(RandomTest, ExtremeIntegerRangesDoNotOverflow) {
  RandomSource r(7);
  bool sawNegative = false, sawPositive = false;
  for (int i = 0; i < 1000; ++i) {
    // The width of this range, 4294967295, does not fit an int, and the inclusive one below has
    // one value more than 32 bits can count.
    const int a = r.RangeInt(INT_MIN, INT_MAX);
    EXPECT_LT(a, INT_MAX);
    const int b = r.RangeIntInclusive(INT_MIN, INT_MAX);
    sawNegative |= b < 0;
    sawPositive |= b > 0;
    // At the very top, working out max + 1 in int would overflow.
    const int c = r.RangeIntInclusive(INT_MAX - 1, INT_MAX);
    EXPECT_GE(c, INT_MAX - 1);
  }
  EXPECT_TRUE(sawNegative && sawPositive);
}

TEST(RandomTest, FloatsStayWithinTheirClosedRange) {
  struct Case {
    float min, max;
  };
  // Unlike the integer ranges, reversed ends are allowed here and cover the span between them.
  // Near 1e6 neighbouring floats are 0.0625 apart, so the last pair tests that rounding does not
  // step over an end.
  const Case cases[] = {{0.0f, 1.0f}, {-0.1f, 0.3f}, {5.0f, 5.0f}, {2.0f, -2.0f}, {1e6f, 1e6f + 1.0f}};
  RandomSource r(99);
  for (const Case& c : cases) {
    const float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
    for (int i = 0; i < kDraws; ++i) {
      const float v = r.RangeFloat(c.min, c.max);
      ASSERT_GE(v, lo) << c.min << ".." << c.max;
      ASSERT_LE(v, hi) << c.min << ".." << c.max;
    }
  }
  // Each starts at the far end, so that the draws have to pull it to the other side.
  float lowest = 1, highest = 0;
  for (int i = 0; i < kDraws; ++i) {
    const float v = r.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  EXPECT_LT(lowest, 0.001f);
  EXPECT_GT(highest, 0.999f);
}

// Leaves the source 50 draws further on; the same list comes again only after seeding it anew.
std::vector<int> Draw(RandomSource& r) {
  std::vector<int> out;
  for (int i = 0; i < 50; ++i) out.push_back(r.RangeInt(0, 1000));
  return out;
}

TEST(RandomTest, ASeedGivesTheSameSequenceEveryTime) {
  RandomSource a(42), b(42), c(43);
  const auto first = Draw(a);
  EXPECT_EQ(first, Draw(b));
  EXPECT_NE(first, Draw(c));
  // The source is 50 draws into its sequence by now, so this shows that seeding resets all of its
  // state.
  a.InitState(42);
  EXPECT_EQ(Draw(a), first);
}

TEST(RandomTest, TheGlobalSourceAndInstancesAreIndependent) {
  Random::InitState(42);
  RandomSource own(42);
  // Both sources start from seed 42, so the instance's first draw must equal this one even though
  // the global source has moved on.
  const int fromGlobal = Random::RangeInt(0, 1000000);
  // Drawing from the global source does not advance the instance, and the reverse.
  EXPECT_EQ(own.RangeInt(0, 1000000), fromGlobal);
  for (int i = 0; i < 10; ++i) own.NextUInt32();
  Random::InitState(42);
  EXPECT_EQ(Random::RangeInt(0, 1000000), fromGlobal);
  EXPECT_EQ(&Random::global(), &Random::global());
}

// These numbers must not change on any platform or compiler: the headless host's logs (and
// the tests that read them) depend on them.
TEST(RandomTest, GoldenSequenceForSeedOne) {
  RandomSource r(1);
  EXPECT_EQ(r.NextUInt32(), 1791095845u);
  EXPECT_EQ(r.NextUInt32(), 4282876139u);
  EXPECT_EQ(r.NextUInt32(), 3093770124u);

  // Each block seeds again, so all of them start from the same raw numbers checked above.
  r.InitState(1);
  std::vector<int> ints;
  for (int i = 0; i < 8; ++i) ints.push_back(r.RangeInt(0, 100));
  // These agree with the raw numbers taken modulo 100: 1791095845 gives 45, 4282876139 gives 39
  // and 3093770124 gives 24.
  EXPECT_EQ(ints, (std::vector<int>{45, 39, 24, 68, 63, 13, 91, 41}));

  r.InitState(1);
  ints.clear();
  for (int i = 0; i < 8; ++i) ints.push_back(r.RangeIntInclusive(-5, 5));
  // There are 11 values, and 1791095845 modulo 11 is 0, which gives -5; 4282876139 modulo 11 is 3,
  // which gives -2.
  EXPECT_EQ(ints, (std::vector<int>{-5, -2, 0, -5, -2, -4, 0, -4}));

  r.InitState(1);
  EXPECT_EQ(r.Value(), 0.41702202f);
  EXPECT_EQ(r.Value(), 0.997184813f);
  // The third raw number is about 0.7203 of 2^32, and -1 + 2 * 0.7203 is about 0.4406. The
  // comparison is exact, so a difference in the last bit fails.
  EXPECT_EQ(r.RangeFloat(-1, 1), 0.440649033f);
  EXPECT_EQ(r.RangeFloat(-1, 1), 0.865114808f);

  Random::InitState(1);
  EXPECT_EQ(Random::RangeInt(0, 100), 45);
}

}  // namespace
