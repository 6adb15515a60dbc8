#pragma once
#include <filesystem>

#include <spawn.h>

// Where the helper programs the app starts (the file chooser, the web view's page process,
// xdg-open and the mail program) write their own messages (GTK's, WebKit's): the app's log
// file once the host named one, so that the terminal stays quiet; else the app's standard
// error.
class ChildOutput {
 public:
  // The log file (empty: the children keep the app's standard error).
  static void SetLogFile(const std::filesystem::path& file);
  // Adds to a spawn's file actions: the child's standard error appended to the log file.
  static void Redirect(posix_spawn_file_actions_t& actions);
};
