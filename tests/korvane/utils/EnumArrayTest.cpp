/*
 * Exercises a fixed-length array whose slots are the values of an enumeration, from counting the
 * values at compile time to copying the array. The fixture supplies an array holding 10, 11 and 12
 * and a log listener, so a test can check the contents and the logged errors together. Misuse such
 * as a bad index or too many initial elements is expected to log an error and leave the slots as
 * they were.
 */
#include "korvane/utils/EnumArray.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "korvane/utils/EnumeratedSceneObject.h"
#include "tests/korvane/utils/LogCapture.h"

namespace {

using Korvane::Utils::EnumArray;
using Korvane::Utils::EnumCountV;
using Korvane::Utils::EnumType;

// The enumerations vary in width, signedness and scoping, so counting must not depend on any one
// of these. Their values run from 0 without gaps.
enum class Three : int32_t { A = 0, B = 1, C = 2 };
enum class Other : int32_t { X = 0, Y = 1, Z = 2, W = 3 };
enum class Tiny : uint8_t { Only = 0 };
enum Unscoped : int16_t { U0, U1, U2, U3, U4 };
enum class Signed8 : int8_t { S0, S1 };

static_assert(EnumCountV<Three> == 3);
static_assert(EnumCountV<Other> == 4);
static_assert(EnumCountV<Tiny> == 1);
static_assert(EnumCountV<Unscoped> == 5);
static_assert(EnumCountV<Signed8> == 2);

class EnumArrayTest : public ::testing::Test {
 protected:
  EnumArray<int> MakeNumbered() { return EnumArray<int>(EnumType<Three>{}, {10, 11, 12}); }
  LogCapture log;
};

}  // namespace

TEST_F(EnumArrayTest, HasOneDefaultSlotPerNamedValue) {
  EnumArray<int> a(EnumType<Three>{});
  EXPECT_EQ(a.Length(), 3);
  EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{0, 0, 0}));
  Korvane::Utils::EnumeratedSceneObject nodes(EnumType<Other>{});
  EXPECT_EQ(nodes.Length(), 4);
  for (const auto& ref : nodes) EXPECT_FALSE(ref);
}

TEST_F(EnumArrayTest, EnumValueIndexesTheSlotOfItsIntegerValue) {
  EnumArray<int> a = MakeNumbered();
  EXPECT_EQ(a[Three::C], 12);
  EXPECT_EQ(a[2], 12);
  EXPECT_EQ(a[Other::Y], 11) << "any enumeration type indexes by its integer value";
  a[Three::A] = 7;
  EXPECT_EQ(a[0], 7);
  EXPECT_TRUE(log.errors.empty());
}

TEST_F(EnumArrayTest, IteratesExactlyLengthElementsInSlotOrder) {
  const EnumArray<int> a = MakeNumbered();
  std::vector<int> seen;
  for (int v : a) seen.push_back(v);
  EXPECT_EQ(seen, (std::vector<int>{10, 11, 12}));
}

TEST_F(EnumArrayTest, OutOfRangeIndexIsRejected) {
  struct Case {
    const char* name;
    int index;
  };
  // Slots are 0 to 2 here, so -1 and 3 are the nearest misses on either side.
  const Case cases[] = {{"minus one", -1}, {"length", 3}, {"far above", 1000}, {"lowest int", INT_MIN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnumArray<int> a = MakeNumbered();
    // The count of five below is per case, so lines from the case before must go.
    log.errors.clear();
    EXPECT_EQ(a[c.index], 0) << "a rejected read gets the default value";
    // A rejected write still needs something to assign to, and the value put there must be gone by
    // the next rejected read.
    a[c.index] = 99;
    a[static_cast<Other>(c.index)] = 98;
    EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{10, 11, 12})) << "nothing written";
    EXPECT_EQ(a[c.index], 0) << "a rejected write does not leak into later rejected reads";
    const EnumArray<int>& constant = a;
    EXPECT_EQ(constant[static_cast<Three>(c.index)], 0);
    // One line per rejected access: two reads, two writes and the read through the const
    // reference.
    ASSERT_EQ(log.errors.size(), 5u);
    EXPECT_NE(log.errors[0].find("outside the bounds"), std::string::npos) << log.errors[0];
  }
}

TEST_F(EnumArrayTest, InitialElementsFillTheFirstSlots) {
  EnumArray<int> shorter(EnumType<Other>{}, {1, 2});
  EXPECT_EQ(std::vector<int>(shorter.begin(), shorter.end()), (std::vector<int>{1, 2, 0, 0}));
  std::vector<int> source{5, 6, 7, 8};
  EnumArray<int> full(EnumType<Other>{}, std::span<const int>(source));
  EXPECT_EQ(std::vector<int>(full.begin(), full.end()), source);
  EXPECT_TRUE(log.errors.empty());
}

TEST_F(EnumArrayTest, TooManyInitialElementsAreRejected) {
  EnumArray<int> a(EnumType<Three>{}, {1, 2, 3, 4});
  EXPECT_EQ(a.Length(), 3);
  // The surplus element voids the whole list: 1, 2 and 3 are not kept. The logged index 3 is the
  // position of the first element that does not fit.
  EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{0, 0, 0}));
  ASSERT_EQ(log.errors.size(), 1u);
  EXPECT_NE(log.errors[0].find("index 3"), std::string::npos) << log.errors[0];
}

TEST_F(EnumArrayTest, CopiesAreIndependent) {
  EnumArray<int> a = MakeNumbered();
  EnumArray<int> b = a;
  b[0] = 42;
  EXPECT_EQ(a[0], 10);
  // Assignment is the second way to copy, and the later write to b must not reach a through it
  // either.
  a = b;
  EXPECT_EQ(a[0], 42);
  b[0] = 1;
  EXPECT_EQ(a[0], 42);
}
