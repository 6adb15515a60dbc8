#include "hosts/desktop/RotatingLogFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/devices/system/TempDir.h"

namespace {

std::vector<std::string> FileLines(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Lines of 20 bytes into files capped at 100: the files hold consecutive lines, oldest in the
// highest number, none over the cap, and only `keep` old files are kept.
TEST(RotatingLogFile, RotatesAtTheCapAndKeepsTheNewestFiles) {
  TempDir dir;
  auto file = dir.path() / "logs" / "doda.log";
  {
    RotatingLogFile log(file, 100, 2);
    ASSERT_TRUE(log.ok());
    for (int i = 0; i < 40; ++i) log.Write(std::string("line ") + std::to_string(1000 + i) + std::string(9, '.'));
  }
  std::vector<std::string> all;
  for (const char* suffix : {".2", ".1", ""}) {
    auto p = file;
    p += suffix;
    ASSERT_TRUE(std::filesystem::exists(p)) << p;
    EXPECT_LE(std::filesystem::file_size(p), 100u) << p;
    for (auto& l : FileLines(p)) all.push_back(l);
  }
  auto dropped = file;
  dropped += ".3";
  EXPECT_FALSE(std::filesystem::exists(dropped));
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back().substr(0, 9), "line 1039");
  for (std::size_t i = 1; i < all.size(); ++i) {
    EXPECT_EQ(std::stoi(all[i].substr(5, 4)), std::stoi(all[i - 1].substr(5, 4)) + 1) << all[i];
  }
}

// A second run appends to what the first left, and counts it towards the cap.
TEST(RotatingLogFile, AppendsAcrossRunsWithinTheCap) {
  TempDir dir;
  auto file = dir.path() / "doda.log";
  { RotatingLogFile(file, 50, 1).Write(std::string(30, 'a')); }
  { RotatingLogFile(file, 50, 1).Write(std::string(30, 'b')); }
  auto old = file;
  old += ".1";
  EXPECT_EQ(FileLines(old), std::vector<std::string>{std::string(30, 'a')});
  EXPECT_EQ(FileLines(file), std::vector<std::string>{std::string(30, 'b')});
}

TEST(RotatingLogFile, AFileThatCannotBeOpenedIsNotOk) {
  TempDir dir;
  std::ofstream(dir.path() / "plain") << "x";
  RotatingLogFile log(dir.path() / "plain" / "doda.log");
  EXPECT_FALSE(log.ok());
  log.Write("nothing happens");
}

}  // namespace
