#include "hosts/headless/HeadlessConsole.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(HeadlessConsole, PrintsEachLineOnceWithItsTimeAndAnswersWithout) {
  std::ostringstream out;
  double now = 1.5;
  HeadlessConsole console(out, true, [&now] { return now; });
  // A message that ends its own line gets no second break.
  console.Write(engine::LogType::Log, "BLEManager/StartBLEInitializing\n");
  now = 2.25;
  console.Line("Toy: connected");
  console.Answer("link: connected=false");
  EXPECT_EQ(out.str(),
            "[t=1.500] BLEManager/StartBLEInitializing\n"
            "[t=2.250] Toy: connected\n"
            "link: connected=false\n");
  EXPECT_EQ(console.linesPrinted(), 2u);
}

TEST(HeadlessConsole, AMatchConsumesThroughItAndAFailedSearchResumesWhereItStopped) {
  std::ostringstream out;
  HeadlessConsole console(out, false, {});
  for (const char* line : {"a 1", "b 1", "a 2"}) console.Line(line);
  std::size_t cursor = 0;
  ASSERT_TRUE(console.ConsumeThrough("b", cursor));
  cursor = 0;
  EXPECT_FALSE(console.ConsumeThrough("b", cursor));
  console.Line("b 2");
  // The search goes on from the new line only, and finds it.
  EXPECT_TRUE(console.ConsumeThrough("b", cursor));
  cursor = 0;
  EXPECT_FALSE(console.ConsumeThrough("a 2", cursor));
}

}  // namespace
