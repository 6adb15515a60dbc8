/*
 * Runs two small functions guarded by the precondition macros and collects what they log through a
 * Debug subscription, to check the early return, the message and the stack text.
 */
#include "engine/core/Debug.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LoggedLine {
  std::string message;
  std::string stackTrace;
  engine::LogType type;
};

int Halve(int value) {
  // For 7 the condition holds, so -1 is returned and the division is never reached; 8 passes and
  // gives 4.
  DODA_FAIL_COND_V_MSG(value % 2 != 0, -1, "odd value " + std::to_string(value));
  return value / 2;
}

void Store(int value, int& into) {
  DODA_FAIL_COND_MSG(value < 0, "negative value");
  into = value;
}

TEST(DebugTest, AFailedPreconditionLogsItsMessageAloneAndNamesItsPlaceInTheRecord) {
  std::vector<LoggedLine> lines;
  auto sub = engine::Debug::OnLogMessage([&](std::string_view m, std::string_view st, engine::LogType t) {
    // The views are copied into strings because the lines are read after the callback has
    // returned.
    lines.push_back({std::string(m), std::string(st), t});
  });
  EXPECT_EQ(Halve(8), 4);
  int stored = 0;
  Store(3, stored);
  EXPECT_EQ(stored, 3);
  EXPECT_TRUE(lines.empty());

  EXPECT_EQ(Halve(7), -1);
  Store(-1, stored);
  EXPECT_EQ(stored, 3);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].message, "odd value 7");
  EXPECT_EQ(lines[1].message, "negative value");
  for (const LoggedLine& line : lines) {
    EXPECT_EQ(line.type, engine::LogType::Error);
    EXPECT_NE(line.stackTrace.find("DebugTest.cpp:"), std::string::npos) << line.stackTrace;
  }
}

}  // namespace
