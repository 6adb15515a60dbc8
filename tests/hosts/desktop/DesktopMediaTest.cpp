/*
 * Checks the desktop's sharing, file choosing, video folder lookup and helper program search
 * without needing the real desktop programs for most of it. Small shell scripts take the place of
 * the mail program and the chooser; they record their arguments in a file that the tests compare
 * word for word. Each test works in a temporary directory named after the process id, which
 * TearDown removes, so processes running at the same time do not share files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "hosts/desktop/DesktopMedia.h"
#include "hosts/desktop/ProcessFileChooser.h"
#include "hosts/desktop/XdgShareSheet.h"
#include "devices/webview/WebKitWebViews.h"

namespace {

class DesktopMediaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("doda-media-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // A stand-in program: writes its argument count and arguments to `out`, then runs `tail`.
  std::filesystem::path Program(const char* name, const std::string& tail = "") {
    auto program = dir_ / name;
    // The redirection replaces the file on each run, so Args shows the latest run alone. The tail
    // runs afterwards with its output left on stdout, which is how a chooser script gives its
    // answer.
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << (dir_ / "args").string() << "'\n"
                           << tail;
    chmod(program.c_str(), 0755);
    return program;
  }
  std::string Args() {
    std::ifstream in(dir_ / "args");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::filesystem::path dir_;
};

TEST_F(DesktopMediaTest, SharingHandsTheFileToTheMailProgramAsOneArgument) {
  XdgShareSheet share(Program("fake-xdg-email").string());
  // The name holds a quote, a semicolon, a space and a command substitution, which a shell would
  // act on. The file is never created, so Share accepts the path without requiring the file to
  // exist.
  const std::string file = (dir_ / "Mortwick's video; $(id).mp4").string();
  bool back = false;
  EXPECT_TRUE(share.Share(file, "video/*", "Share Video", [&back] { back = true; }));
  ASSERT_EQ(share.WaitAll(), std::vector<int>{0});
  // Four arguments are expected: two options, each followed by its value. The MIME type given to
  // Share is not among them.
  EXPECT_EQ(Args(), "4\n--subject\nShare Video\n--attach\n" + file + "\n");
  EXPECT_TRUE(back) << "with no engine the user is back at once";
  // A path that could read as an option, a relative one, control characters: refused.
  for (std::string bad : {"--help", "video.mp4", "", "/tmp/a\nb.mp4"}) {
    EXPECT_FALSE(share.Share(bad, "video/*", "Share Video", nullptr)) << bad;
    EXPECT_TRUE(share.WaitAll().empty()) << bad;
  }
  XdgShareSheet missing((dir_ / "missing").string());
  // A program that cannot be started is reported by the return value of Share itself.
  EXPECT_FALSE(missing.Share(file, "video/*", "Share Video", nullptr));
}

TEST_F(DesktopMediaTest, TheChooserProgramsAnswerOrTheNewestVideoWithoutOne) {
  std::vector<std::function<void()>> posted;
  // The chooser hands over its answer as a function, and nothing reaches onChosen until the test
  // runs that function. This lets the test see that exactly one answer was posted.
  auto post = [&posted](std::function<void()> f) { posted.push_back(std::move(f)); };
  auto wait = [&posted] {
    for (int i = 0; i < 500 && posted.empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  };
  std::string chosen = "unset";
  auto onChosen = [&chosen](const std::string& path) { chosen = path; };
  {
    ProcessFileChooser chooser(post, Program("chooser", "echo /videos/picked.mp4\n"));
    chooser.Open("Title", "video/mp4", "/videos", onChosen);
    wait();
    ASSERT_EQ(posted.size(), 1u);
    posted[0]();
    // The script's echo ends with a newline, which must not become part of the path.
    EXPECT_EQ(chosen, "/videos/picked.mp4");
    EXPECT_EQ(Args(), "3\nTitle\nvideo/mp4\n/videos\n");
  }
  // Without this, wait would return at once on the previous answer.
  posted.clear();
  {
    // Cancelled: the program prints nothing.
    ProcessFileChooser chooser(post, Program("cancel"));
    chooser.Open("Title", "video/mp4", "/videos", onChosen);
    wait();
    ASSERT_EQ(posted.size(), 1u);
    posted[0]();
    // The variable still held the earlier path, so an empty string proves that cancelling calls
    // the callback too.
    EXPECT_EQ(chosen, "");
  }
  posted.clear();
  // No chooser program: the newest video of the folder, subfolders included.
  std::filesystem::create_directories(dir_ / "Videos" / "Album");
  std::ofstream(dir_ / "Videos" / "old.mp4") << "x";
  std::ofstream(dir_ / "Videos" / "Album" / "new.mp4") << "x";
  std::ofstream(dir_ / "Videos" / "Album" / "notes.txt") << "x";
  // Files written one after the other can get nearly the same time, so the older one is set back
  // by an hour. The text file is there to be passed over.
  std::filesystem::last_write_time(dir_ / "Videos" / "old.mp4",
                                   std::filesystem::last_write_time(dir_ / "Videos" / "Album" / "new.mp4") -
                                       std::chrono::hours(1));
  ProcessFileChooser none(post, dir_ / "no-such-program");
  none.Open("Title", "video/mp4", (dir_ / "Videos").string(), onChosen);
  // There is no wait here: with no program to run, the answer must be posted before Open returns.
  ASSERT_EQ(posted.size(), 1u);
  posted[0]();
  EXPECT_EQ(chosen, (dir_ / "Videos" / "Album" / "new.mp4").string());
}

TEST_F(DesktopMediaTest, TheAlbumsLiveInTheUsersVideosFolder) {
  const char* old = std::getenv("HOME");
  // The value is copied because setenv may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  setenv("HOME", dir_.c_str(), 1);
  // Not configured: HOME/Videos; configured (as xdg-user-dir reads it): that folder.
  EXPECT_EQ(DesktopMedia::VideosFolder(), dir_ / "Videos");
  std::filesystem::create_directories(dir_ / ".config");
  std::ofstream(dir_ / ".config" / "user-dirs.dirs") << "XDG_VIDEOS_DIR=\"$HOME/Filme\"\n";
  // The result is kept so that HOME can be put back before the skip or the check below, either of
  // which may end the test.
  const auto configured = DesktopMedia::VideosFolder();
  if (old) setenv("HOME", saved.c_str(), 1);
  if (std::system("command -v xdg-user-dir >/dev/null") != 0) GTEST_SKIP() << "xdg-user-dir is not installed";
  EXPECT_EQ(configured, dir_ / "Filme");
}

TEST_F(DesktopMediaTest, HelperProgramsAreFoundInAnInstalledTreeAndInABuildTree) {
  struct Case {
    const char* what;
    std::filesystem::path program;  // the running program, under dir_
    std::filesystem::path chooser;  // where the file chooser is, under dir_
    std::filesystem::path page;     // where the web view's page helper is, under dir_
  };
  const std::vector<Case> cases = {
      {"installed", "usr/bin/doda", "usr/lib/doda/doda-file-chooser", "usr/lib/doda/doda-webview"},
      {"beside the program", "opt/doda", "opt/doda-file-chooser", "opt/doda-webview"},
      {"build tree", "build/apps/doda/doda", "build/apps/doda-file-chooser/doda-file-chooser",
       "build/devices/webview/doda-webview"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each layout starts from an empty directory, so a helper left by the previous case cannot be
    // found by mistake. The running program itself is not created; its path alone guides the
    // search.
    std::filesystem::remove_all(dir_);
    for (const auto& helper : {c.chooser, c.page}) {
      std::filesystem::create_directories((dir_ / helper).parent_path());
      std::ofstream(dir_ / helper) << "#!/bin/sh\n";
      chmod((dir_ / helper).c_str(), 0755);
    }
    EXPECT_EQ(ProcessFileChooser::FindProgram(dir_ / c.program), dir_ / c.chooser);
    EXPECT_EQ(WebKitWebViews::FindHelperFrom(dir_ / c.program), dir_ / c.page);
  }
  // A file that cannot be run is not a helper.
  chmod((dir_ / cases.back().chooser).c_str(), 0644);
  // The last case's tree is still in place and just the execute permission is gone, so the empty
  // path comes from that change.
  EXPECT_EQ(ProcessFileChooser::FindProgram(dir_ / cases.back().program), std::filesystem::path());
}

}  // namespace
