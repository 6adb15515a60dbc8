/*
 * Runs the chooser program as a child process whose standard output is a pipe, and reads the
 * chosen path from it on one thread per request. If the child cannot be started, Open falls back
 * to the newest matching file at once. Either way the answer goes through post_, and an empty
 * string means that nothing was chosen.
 */
#include "hosts/desktop/ProcessFileChooser.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include <fmt/format.h>

#include "devices/system/ChildOutput.h"
#include "engine/core/Debug.h"

extern char** environ;

ProcessFileChooser::ProcessFileChooser(Post post, std::filesystem::path program)
    : post_(std::move(post)), program_(std::move(program)) {
  if (program_.empty()) {
    std::error_code ec;
    program_ = FindProgram(std::filesystem::read_symlink("/proc/self/exe", ec));
  }
}

// The reader threads use post_ through this, so they must end before the members go; the join
// lasts until each child closes its output and exits.
ProcessFileChooser::~ProcessFileChooser() {
  for (std::thread& t : threads_) {
    if (t.joinable()) t.join();
  }
}

std::filesystem::path ProcessFileChooser::FindProgram(const std::filesystem::path& executable) {
  std::error_code ec;
  const auto dir = executable.parent_path();
  // The first executable match wins: for /opt/app/bin/host the order is /opt/app/bin,
  // /opt/app/lib/doda, then /opt/app/doda-file-chooser.
  for (const auto& candidate : {dir / "doda-file-chooser", dir.parent_path() / "lib" / "doda" / "doda-file-chooser",
                                dir.parent_path() / "doda-file-chooser" / "doda-file-chooser"}) {
    if (std::filesystem::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

std::string ProcessFileChooser::Newest(const std::filesystem::path& folder, const std::string& extension) {
  std::error_code ec;
  std::filesystem::path best;
  std::filesystem::file_time_type bestTime{};
  for (auto it = std::filesystem::recursive_directory_iterator(folder, ec); !ec && it != std::filesystem::end(it);
       it.increment(ec)) {
    if (!it->is_regular_file(ec) || it->path().extension() != extension) continue;
    auto time = it->last_write_time(ec);
    if (best.empty() || time > bestTime) {
      best = it->path();
      bestTime = time;
    }
  }
  return best.string();
}

void ProcessFileChooser::Open(const std::string& title, const std::string& mime, const std::string& folder,
                              Chosen onChosen) {
  auto answer = [this, onChosen](std::string path) {
    post_([onChosen, path] {
      if (onChosen) onChosen(path);
    });
  };
  int fds[2] = {-1, -1};
  pid_t pid = 0;
  bool started = false;
  if (!program_.empty() && pipe(fds) == 0) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    ChildOutput::Redirect(actions);
    // argv wants writable char pointers, hence local copies, which live until posix_spawn has
    // returned.
    std::string program = program_.string(), t = title, m = mime, f = folder;
    char* argv[] = {program.data(), t.data(), m.data(), f.data(), nullptr};
    started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end: while it stays open, read would never report the end
    // of the output and the thread would hang.
    close(fds[1]);
    if (!started) close(fds[0]);
  }
  if (!started) {
    // "video/mp4" gives ".mp4"; a type without a slash gives "", which matches only files that
    // have no extension.
    const std::string extension = mime.find('/') != std::string::npos ? "." + mime.substr(mime.find('/') + 1) : "";
    std::string newest = Newest(folder, extension);
    engine::Debug::LogWarning(fmt::format("File chooser: no chooser program (doda-file-chooser); took the newest "
                                          "video of {}: {}",
                                          folder, newest.empty() ? "none" : newest));
    answer(newest);
    return;
  }
  engine::Debug::Log(fmt::format("File chooser: {} ({})", title, mime));
  std::lock_guard lock(mutex_);
  threads_.emplace_back([fd = fds[0], pid, answer] {
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    int status = 0;
    // Reaps the child, which would otherwise stay a zombie, and fetches the exit status: any end
    // but a normal exit with 0 turns the output into an empty answer.
    waitpid(pid, &status, 0);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    answer(WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : std::string());
  });
}
