#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "devices/system/ChildOutput.h"

extern char** environ;

namespace {

// Runs sh -c SCRIPT with its standard error as ChildOutput sets it; the exit status.
int RunShell(const char* script) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  ChildOutput::Redirect(actions);
  std::string sh = "/bin/sh", c = "-c", s = script;
  char* argv[] = {sh.data(), c.data(), s.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A helper program's own warnings are appended to the log file, after what the log held; with
// no log file named they stay on the app's standard error.
TEST(ChildOutputTest, AChildsStandardErrorIsAppendedToTheLogFile) {
  const auto log = std::filesystem::temp_directory_path() / ("doda-child-output-" + std::to_string(getpid()) + ".log");
  std::ofstream(log) << "the app's line\n";
  ChildOutput::SetLogFile(log);
  EXPECT_EQ(RunShell("echo 'Gtk-WARNING: from the helper' >&2; echo on-stdout"), 0);
  EXPECT_EQ(Read(log), "the app's line\nGtk-WARNING: from the helper\n");
  ChildOutput::SetLogFile({});
  EXPECT_EQ(RunShell("echo 'not in the log' >&2 2>/dev/null; true"), 0);
  EXPECT_EQ(Read(log), "the app's line\nGtk-WARNING: from the helper\n");
  std::filesystem::remove(log);
}

}  // namespace
