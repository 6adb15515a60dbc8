/*
 * Checks how the desktop host works with other programs: sharing a video by mail, choosing a file,
 * finding the user's videos folder and locating the helper programs. Small shell scripts in a
 * temporary folder take the place of the real programs and write down the arguments they get,
 * which the tests read back. A share reports through a callback that is checked after WaitAll; a
 * chooser's answer is posted as a function that the test runs itself.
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

// The folder carries the process id, so test processes running side by side do not share one. It
// is removed after each test, so no script or recorded argument reaches the next.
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
    // For the arguments "a" and "b c" the script writes 2, a and b c on three lines; the count
    // shows whether an argument was split. The stream is a temporary that closes at the end of
    // this statement, which matters because Linux refuses to run a file that is still open for
    // writing.
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << (dir_ / "args").string() << "'\n"
                           << tail;
    chmod(program.c_str(), 0755);
    return program;
  }
  // Gives the arguments of the latest run, since each run overwrites the file, or an empty text if
  // no script has run.
  std::string Args() {
    std::ifstream in(dir_ / "args");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::filesystem::path dir_;
};

TEST_F(DesktopMediaTest, SharingHandsTheMailProgramExactlyOneFileOrNothing) {
  // xdg-email turns the path into the mail program's own text (Thunderbird's
  // attachment='...',...), so a quote, a comma or a backslash would name other files: such
  // paths never reach it, nor do paths that could read as options, and a link is judged by
  // where it leads.
  std::filesystem::create_directories(dir_ / "Videos");
  // The files really exist, so a refusal comes from the name and not from a missing file.
  auto make = [this](const std::string& name) {
    const auto path = dir_ / "Videos" / name;
    std::ofstream(path) << "x";
    return path.string();
  };
  const std::string plain = make("Mortwicks Head Video (2).mp4");
  std::filesystem::create_symlink(make("x',attachment='secret.txt"), dir_ / "Videos" / "innocent.mp4");
  struct Case {
    std::string path;
    engine::ShareOutcome outcome;
  };
  const std::vector<Case> cases = {
      {plain, engine::ShareOutcome::Shared},
      {make("x',attachment='secret.txt"), engine::ShareOutcome::Refused},
      {make("a,b.mp4"), engine::ShareOutcome::Refused},
      {make("back\\slash.mp4"), engine::ShareOutcome::Refused},
      {make("semi; $(id).mp4"), engine::ShareOutcome::Refused},
      {(dir_ / "Videos" / "innocent.mp4").string(), engine::ShareOutcome::Refused},
      {"--help", engine::ShareOutcome::Refused},
      {"video.mp4", engine::ShareOutcome::Refused},
      {"", engine::ShareOutcome::Refused},
      {make("a\nb.mp4"), engine::ShareOutcome::Refused},
      {(dir_ / "Videos" / "missing.mp4").string(), engine::ShareOutcome::Refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Clears the record of the case before, so that a file found later can only come from this
    // one.
    std::filesystem::remove(dir_ / "args");
    XdgShareSheet share(nullptr, Program("fake-xdg-email").string());
    std::vector<engine::ShareOutcome> outcomes;
    share.Share(c.path, "video/*", "Share Video", [&outcomes](engine::ShareOutcome o) { outcomes.push_back(o); });
    // Waits for the programs that were started and returns their exit codes, an empty list if
    // there were none. The outcomes are compared as a whole list, so a callback that ran twice or
    // not at all fails too.
    const std::vector<int> statuses = share.WaitAll();
    ASSERT_EQ(outcomes, std::vector<engine::ShareOutcome>{c.outcome});
    if (c.outcome == engine::ShareOutcome::Shared) {
      EXPECT_EQ(statuses, std::vector<int>{0});
      // The path arrives as one argument with its spaces and brackets intact; split at the spaces,
      // it would raise the count above 4.
      EXPECT_EQ(Args(), "4\n--subject\nShare Video\n--attach\n" + c.path + "\n");
    } else {
      EXPECT_TRUE(statuses.empty()) << "the mail program is never started";
      EXPECT_FALSE(std::filesystem::exists(dir_ / "args"));
    }
  }
}

TEST_F(DesktopMediaTest, AShareIsDoneOnlyWhenTheMailProgramTookIt) {
  // xdg-email's 3 is "no method available": nothing shared. A program still running when the
  // share settles has opened its window; a missing program shares nothing.
  std::filesystem::create_directories(dir_ / "Videos");
  const std::string file = (dir_ / "Videos" / "MortwicksHeadVideo.mp4").string();
  std::ofstream(file) << "x";
  struct Case {
    const char* what;
    std::string program;
    // The programs that fail exit at once: the bound only has to outlast a busy machine.
    std::chrono::milliseconds settle;
    engine::ShareOutcome outcome;
  };
  using std::chrono::milliseconds;
  // A script's exit code is that of its last command, so the tail decides it. "stays" sleeps for 1
  // second against a settle time of 100 milliseconds, so it is still running when the share is
  // judged.
  const std::vector<Case> cases = {
      {"no mail program", Program("exits-3", "exit 3\n").string(), milliseconds(60000), engine::ShareOutcome::Failed},
      {"mail program failed", Program("exits-4", "exit 4\n").string(), milliseconds(60000),
       engine::ShareOutcome::Failed},
      {"window open", Program("stays", "sleep 1\n").string(), milliseconds(100), engine::ShareOutcome::Shared},
      {"no such program", (dir_ / "missing").string(), milliseconds(60000), engine::ShareOutcome::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XdgShareSheet share(nullptr, c.program, c.settle);
    std::vector<engine::ShareOutcome> outcomes;
    share.Share(file, "video/*", "Share Video", [&outcomes](engine::ShareOutcome o) { outcomes.push_back(o); });
    share.WaitAll();
    EXPECT_EQ(outcomes, std::vector<engine::ShareOutcome>{c.outcome});
  }
}

TEST_F(DesktopMediaTest, TheChooserProgramsAnswerOrTheNewestVideoWithoutOne) {
  std::vector<std::function<void()>> posted;
  // Posted functions are kept here and not run, so the test decides when the answer is delivered.
  auto post = [&posted](std::function<void()> f) { posted.push_back(std::move(f)); };
  auto wait = [&posted] {
    // Waits at most 500 times 10 milliseconds, about 5 seconds; if nothing was posted by then, the
    // size check that follows fails.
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
    // The line break that echo adds must not be part of the path.
    EXPECT_EQ(chosen, "/videos/picked.mp4");
    EXPECT_EQ(Args(), "3\nTitle\nvideo/mp4\n/videos\n");
  }
  // Without this the next wait would end at once and the old answer would be run again.
  posted.clear();
  {
    // Cancelled: the program prints nothing.
    ProcessFileChooser chooser(post, Program("cancel"));
    chooser.Open("Title", "video/mp4", "/videos", onChosen);
    wait();
    ASSERT_EQ(posted.size(), 1u);
    posted[0]();
    // Cancelling still calls back, with an empty path. The variable held the picked file until
    // now, so an empty value proves that the call was made.
    EXPECT_EQ(chosen, "");
  }
  posted.clear();
  // No chooser program: the newest video of the folder, subfolders included.
  std::filesystem::create_directories(dir_ / "Videos" / "Album");
  std::ofstream(dir_ / "Videos" / "old.mp4") << "x";
  std::ofstream(dir_ / "Videos" / "Album" / "new.mp4") << "x";
  std::ofstream(dir_ / "Videos" / "Album" / "notes.txt") << "x";
  // Files written one right after the other can get the same time, so the old video is set back an
  // hour. The text file was written last but is no video, so it must not be chosen.
  std::filesystem::last_write_time(dir_ / "Videos" / "old.mp4",
                                   std::filesystem::last_write_time(dir_ / "Videos" / "Album" / "new.mp4") -
                                       std::chrono::hours(1));
  ProcessFileChooser none(post, dir_ / "no-such-program");
  none.Open("Title", "video/mp4", (dir_ / "Videos").string(), onChosen);
  // No wait is needed here: without a program to run, the answer is posted before Open returns.
  ASSERT_EQ(posted.size(), 1u);
  posted[0]();
  EXPECT_EQ(chosen, (dir_ / "Videos" / "Album" / "new.mp4").string());
}

TEST_F(DesktopMediaTest, TheAlbumsLiveInTheUsersVideosFolder) {
  const char* old = std::getenv("HOME");
  // Keeps a copy, because the pointer from getenv may no longer be valid once setenv has changed
  // the variable.
  const std::string saved = old ? old : "";
  setenv("HOME", dir_.c_str(), 1);
  // Not configured: HOME/Videos; configured (as xdg-user-dir reads it): that folder.
  EXPECT_EQ(DesktopMedia::VideosFolder(), dir_ / "Videos");
  std::filesystem::create_directories(dir_ / ".config");
  std::ofstream(dir_ / ".config" / "user-dirs.dirs") << "XDG_VIDEOS_DIR=\"$HOME/Filme\"\n";
  // The result is stored and HOME put back before the skip below can leave the test, so later
  // tests do not see the temporary folder as home.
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
  // Only the helpers are created, not the running program: its path alone has to lead to them.
  // From usr/bin/doda, for example, the search ends in usr/lib/doda.
  const std::vector<Case> cases = {
      {"installed", "usr/bin/doda", "usr/lib/doda/doda-file-chooser", "usr/lib/doda/doda-webview"},
      {"beside the program", "opt/doda", "opt/doda-file-chooser", "opt/doda-webview"},
      {"build tree", "build/apps/doda/doda", "build/apps/doda-file-chooser/doda-file-chooser",
       "build/devices/webview/doda-webview"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the layout of the case before, so that its helpers cannot be found in place of this
    // one's.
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
  // The last layout is still on disk, with its chooser no longer executable, so the search has to
  // come back with an empty path.
  EXPECT_EQ(ProcessFileChooser::FindProgram(dir_ / cases.back().program), std::filesystem::path());
}

}  // namespace
