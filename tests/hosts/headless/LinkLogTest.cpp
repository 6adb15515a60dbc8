/*
 * Runs a host through a scan, a connection and an authentication request, saves the link's lines
 * with savelog, and compares the file with what the command reported. A second test checks how the
 * default file name is built.
 */
#include "hosts/headless/LinkLog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "hosts/headless/HeadlessHost.h"
#include "hosts/headless/HeadlessOptions.h"
#include "tests/devices/system/TempDir.h"

namespace {

// A file that cannot be opened reads as an empty string, so a missing log fails the text checks
// that follow.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// `savelog PATH` writes the link's own lines (what came from the toy) to the named file and
// says how many; a missing path, a folder and an unwritable place are errors.
TEST(LinkLogSave, SavelogWritesTheLinksLinesOrSaysWhyNot) {
  TempDir dir;
  std::ostringstream out;
  HeadlessOptions o;
  o.dataDir = dir.path() / "data";
  o.noAssets = true;
  HeadlessHost host(o, out);
  // One counter numbers all commands of the test. The output is never cleared, so the number in an
  // error ties it to its own command.
  int n = 0;
  for (const char* line : {"link StartScanningForToy false", "until \"_isConnected=True\" 3",
                           "link SendAuthenticationRequest CHECK_IF_ALREADY_AUTHENTICATED",
                           "until \"Rx: AUTHENTICATION_STATUS04 00 \" 1"}) {
    ASSERT_TRUE(host.Execute(line, ++n)) << line << "\n" << out.str();
  }
  auto file = dir.path() / "with blank.log";
  // The log is the user's alone whatever the umask.
  const mode_t umask = ::umask(0);
  // The result is kept and asserted after the umask is restored: a failed ASSERT returns at once
  // and would leave the whole process with umask 0.
  const bool savedOk = host.Execute(fmt::format("savelog \"{}\"", file.string()), ++n);
  ::umask(umask);
  ASSERT_TRUE(savedOk) << out.str();
  EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::string saved = ReadAll(file);
  EXPECT_NE(saved.find("Rx: AUTHENTICATION_STATUS04 00 \n"), std::string::npos) << saved;
  // Counting line breaks gives the number savelog must report, provided each saved line ends in
  // one.
  auto lines = std::count(saved.begin(), saved.end(), '\n');
  EXPECT_NE(out.str().find(fmt::format("savelog: {} lines saved to {}\n", lines, file.string())), std::string::npos)
      << out.str();

  struct Case {
    std::string line;
    std::string error;
  };
  for (const Case& c : std::vector<Case>{
           {"savelog", "usage: savelog PATH"},
           {"savelog " + dir.path().string(), "savelog: " + dir.path().string() + " is a folder"},
           {"savelog " + (dir.path() / "no" / "such.log").string(), "savelog: cannot write "},
       }) {
    // The number is raised here, before the next statement uses it in the expected text.
    EXPECT_FALSE(host.Execute(c.line, ++n)) << c.line;
    EXPECT_NE(out.str().find(fmt::format("error: line {}: {}", n, c.error)), std::string::npos) << c.line << "\n"
                                                                                                << out.str();
  }
}

TEST(LinkLogSave, TheDefaultFileIsStampedInTheDataFoldersLogs) {
  auto file = LinkLog::DefaultFile("/data");
  EXPECT_EQ(file.parent_path(), std::filesystem::path("/data/logs"));
  EXPECT_TRUE(file.filename().string().starts_with("toy-link-")) << file;
  EXPECT_EQ(file.extension(), ".log");
  // The stamp changes with the time, so its length is compared with a sample's: eight digits, a
  // dash and six digits.
  EXPECT_EQ(file.filename().string().size(), std::string("toy-link-20260101-120000.log").size()) << file;
}

}  // namespace
