/*
 * Checks how CommandLine splits one script line into words and the remaining text, and when it
 * skips a line.
 */
#include "hosts/headless/CommandLine.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, BlankLinesAndCommentsAreSkipped) {
  for (const char* text : {"", "   ", "\t\r", "# a comment", "   # indented comment"}) {
    EXPECT_TRUE(CommandLine(text).skipped()) << '"' << text << '"';
  }
  EXPECT_FALSE(CommandLine("wait 1 # not a comment here").skipped());
}

TEST(CommandLine, WordsAndTheRestOfTheLine) {
  CommandLine line("  link   SendString2Toy 0x50  8D \r");
  // Four words have the indexes 0 to 3, so word(4) is the first one past the end; asking beyond
  // the end gives an empty string.
  ASSERT_EQ(line.size(), 4u);
  EXPECT_EQ(line.word(0), "link");
  EXPECT_EQ(line.word(1), "SendString2Toy");
  EXPECT_EQ(line.word(4), "");
  // Inner blanks are kept, trailing ones (and a CR of a CRLF file) are not.
  EXPECT_EQ(line.rest(2), "0x50  8D");
  EXPECT_EQ(line.rest(9), "");
}

TEST(CommandLine, UnquoteOnlyStripsAMatchingPair) {
  EXPECT_EQ(CommandLine::Unquote("\"Tx: 50 8D \""), "Tx: 50 8D ");
  EXPECT_EQ(CommandLine::Unquote("\"half"), "\"half");
  EXPECT_EQ(CommandLine::Unquote("plain"), "plain");
}

}  // namespace
