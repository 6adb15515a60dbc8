/*
 * Takes a description of the current stack and checks its form line by line, then checks that
 * engine::Debug hands out a trace once the source is installed and an empty string once it is
 * cleared.
 */
#include "devices/system/ExecinfoBacktrace.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Debug.h"

namespace {

// The stack glibc gives: one "at ..." line per frame, down to the program's entry.
TEST(ExecinfoBacktraceTest, DescribesTheCallingStackOneFrameALine) {
  const std::string stack = devices::ExecinfoBacktrace::Describe();
  ASSERT_FALSE(stack.empty());
  EXPECT_EQ(stack.back(), '\n');
  std::size_t lines = 0;
  // Each step lands just past a newline, so the closing newline is what brings at to size() and
  // ends the loop.
  for (std::size_t at = 0; at < stack.size(); at = stack.find('\n', at) + 1) {
    EXPECT_EQ(stack.compare(at, 3, "at "), 0) << stack;
    ++lines;
  }
  EXPECT_GE(lines, 3u) << "the test, gtest's runner and main at least:\n" << stack;
  EXPECT_NE(stack.find("libc.so"), std::string::npos) << "the program's start is in libc:\n" << stack;

  devices::ExecinfoBacktrace::Install();
  const std::string through = engine::Debug::Backtrace();
  engine::Debug::SetBacktraceSource(nullptr);
  EXPECT_FALSE(through.empty());
  EXPECT_TRUE(engine::Debug::Backtrace().empty());
}

}  // namespace
