#include "devices/system/ChildOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <mutex>
#include <string>

namespace {

std::mutex& LogMutex() {
  static std::mutex m;
  return m;
}

// Kept for the lifetime of the process: a spawn's file actions keep a pointer to the path.
std::string& LogPath() {
  static std::string path;
  return path;
}

}  // namespace

void ChildOutput::SetLogFile(const std::filesystem::path& file) {
  std::lock_guard lock(LogMutex());
  LogPath() = file.string();
}

void ChildOutput::Redirect(posix_spawn_file_actions_t& actions) {
  std::lock_guard lock(LogMutex());
  if (LogPath().empty()) return;
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, LogPath().c_str(), O_WRONLY | O_APPEND | O_CREAT,
                                   0600);
}
