/*
 * Checks a plain singleton base class whose slot can hold an instance it created on demand or one
 * constructed by hand. Plain counts its constructions and destructions in static members, which
 * lets the tests tell who destroys what: the slot its own instances, the maker a hand-made one.
 */
#include "korvane/utils/Singleton.h"

#include <gtest/gtest.h>

#include "tests/korvane/utils/LogCapture.h"

namespace {

class Plain : public Korvane::Utils::Singleton<Plain> {
 public:
  Plain() { ++constructed; }
  ~Plain() { ++destroyed; }
  static inline int constructed = 0;
  static inline int destroyed = 0;
};

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes before the counters are zeroed, because destroying a left-over instance raises
    // destroyed.
    Plain::ResetInstanceForTests();
    Plain::constructed = 0;
    Plain::destroyed = 0;
  }
  void TearDown() override { Plain::ResetInstanceForTests(); }
  LogCapture log;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(SingletonTest, HasInstanceNeverCreatesAndInstanceCreatesOnce) {
  EXPECT_FALSE(Plain::HasInstance());
  EXPECT_FALSE(Plain::HasInstance());
  EXPECT_EQ(Plain::constructed, 0);
  Plain& first = Plain::instance();
  EXPECT_TRUE(Plain::HasInstance());
  EXPECT_EQ(&Plain::instance(), &first);
  EXPECT_EQ(Plain::constructed, 1);
  EXPECT_TRUE(log.errors.empty());
}

TEST_F(SingletonTest, SecondConstructionLogsOnceAndTakesOverWithoutDestroyingTheFirst) {
  Plain& first = Plain::instance();
  {
    Plain second;
    EXPECT_EQ(log.errors, Lines{"Singleton already exists"});
    EXPECT_EQ(&Plain::instance(), &second);
    EXPECT_EQ(Plain::destroyed, 0) << "the earlier instance only stops being reachable";
  }
  // The hand-made instance is gone: the slot must not point at it.
  EXPECT_FALSE(Plain::HasInstance());
  Plain& fresh = Plain::instance();
  EXPECT_NE(&fresh, &first);
  // These are first, second and fresh.
  EXPECT_EQ(Plain::constructed, 3);
  EXPECT_EQ(log.errors.size(), 1u);
  Plain::ResetInstanceForTests();
  // The local second was destroyed at the end of its block; the reset adds first, which had long
  // been unreachable, and fresh.
  EXPECT_EQ(Plain::destroyed, 3) << "the slot destroys both instances it created";
  EXPECT_FALSE(Plain::HasInstance());
}

TEST_F(SingletonTest, HandMadeInstanceIsOwnedByItsMaker) {
  {
    Plain mine;
    EXPECT_TRUE(Plain::HasInstance());
    EXPECT_EQ(&Plain::instance(), &mine);
    EXPECT_TRUE(log.errors.empty());
    Plain::ResetInstanceForTests();  // must not delete an instance it did not make
    EXPECT_EQ(Plain::destroyed, 0);
  }
  // The one destruction comes from the end of the block, so the reset neither deleted the object
  // nor caused a double delete.
  EXPECT_EQ(Plain::destroyed, 1);
  EXPECT_FALSE(Plain::HasInstance());
}
