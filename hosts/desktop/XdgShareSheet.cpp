/*
 * Starts the mail program as a child process and gives each child a watcher thread that turns its
 * exit, or its staying open, into a share outcome. Share checks the path and spawns; Watch polls
 * the child and reports through the post function if there is one. The mutex guards the lists of
 * watchers and exit statuses, which Stop and WaitAll empty.
 */
#include "hosts/desktop/XdgShareSheet.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Debug.h"

extern char** environ;

namespace {

std::string ExitMeaning(int status) {
  switch (status) {
    case 1: return "a usage error";
    case 2: return "the file is missing";
    case 3: return "no mail program is set up";
    case 4: return "the mail program failed";
    default: return "an error";
  }
}

}  // namespace

XdgShareSheet::XdgShareSheet(Post post, std::string program, std::chrono::milliseconds settle)
    : post_(std::move(post)), program_(std::move(program)), settle_(settle) {}

XdgShareSheet::~XdgShareSheet() { Stop(); }

// Must not run on a watcher thread, for instance from a done callback when there is no post
// function: a thread cannot join itself.
void XdgShareSheet::Stop() {
  stopping_ = true;
  std::vector<std::thread> watchers;
  {
    std::lock_guard lock(mutex_);
    // Takes the threads out under the lock but joins them without it, because Watch needs the same
    // lock to store its status.
    watchers.swap(watchers_);
  }
  for (std::thread& t : watchers) t.join();
}

bool XdgShareSheet::PassesSafely(const std::string& path) {
  if (path.empty() || path.front() != '/') return false;
  // The bytes are read as unsigned so that UTF-8 bytes compare as 0x80 or more; a signed char
  // would make them negative.
  for (unsigned char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80;
    if (!plain && !std::strchr(" /._-+()@~:", c)) return false;
  }
  return true;
}

void XdgShareSheet::Report(Done done, engine::ShareOutcome outcome) {
  if (!done) return;
  if (post_) {
    post_([done = std::move(done), outcome] { done(outcome); });
  } else {
    done(outcome);
  }
}

// Refusals and failed starts call done directly, before Share returns, and not through the post
// function.
void XdgShareSheet::Share(const std::string& path, const std::string&, const std::string& title, Done done) {
  // xdg-email passes on the path with its links resolved: that is the one to check.
  std::error_code ec;
  const std::filesystem::path resolved = std::filesystem::canonical(path, ec);
  if (!PassesSafely(path) || ec || !PassesSafely(resolved.string())) {
    engine::Debug::LogError(fmt::format("Share: refused '{}': the mail program cannot take that path as one file", path));
    if (done) done(engine::ShareOutcome::Refused);
    return;
  }
  std::vector<std::string> argv = {program_, "--subject", title, "--attach", resolved.string()};
  std::vector<char*> args;
  // These pointers refer into argv's strings, so argv must stay unchanged until the spawn.
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  // Returns the error number itself, which is why rc and not errno goes to strerror.
  const int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (rc != 0) {
    engine::Debug::LogError(fmt::format("Share: cannot start {} ({})", program_, std::strerror(rc)));
    if (done) done(engine::ShareOutcome::Failed);
    return;
  }
  engine::Debug::Log(fmt::format("Share: {} --attach {}", program_, resolved.string()));
  std::lock_guard lock(mutex_);
  watchers_.emplace_back([this, pid, file = resolved.string(), done = std::move(done)]() mutable {
    Watch(pid, std::move(file), std::move(done));
  });
}

void XdgShareSheet::Watch(int pid, std::string path, Done done) {
  const auto due = std::chrono::steady_clock::now() + settle_;
  bool reported = false;
  int status = 0;
  for (;;) {
    // WNOHANG returns 0 while the child runs, leaving the loop free to check the deadline and the
    // stop flag.
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid || (got < 0 && errno != EINTR)) break;
    if (!reported && std::chrono::steady_clock::now() >= due) {
      // Still running: the mail program has its window open.
      Report(std::move(done), engine::ShareOutcome::Shared);
      reported = true;
    }
    if (stopping_) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const int exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  {
    std::lock_guard lock(mutex_);
    statuses_.push_back(exit);
  }
  // The outcome was already given at the deadline and done moved away; a late exit only adds its
  // status.
  if (reported) return;
  if (exit == 0) {
    Report(std::move(done), engine::ShareOutcome::Shared);
    return;
  }
  const std::string line =
      fmt::format("Share: {} could not share {} (exit status {}: {})", program_, path, exit, ExitMeaning(exit));
  if (post_) {
    post_([line, done = std::move(done)] {
      engine::Debug::LogError(line);
      if (done) done(engine::ShareOutcome::Failed);
    });
  } else {
    engine::Debug::LogError(line);
    if (done) done(engine::ShareOutcome::Failed);
  }
}

// Statuses come in the order the programs ended, not the order they started.
std::vector<int> XdgShareSheet::WaitAll() {
  std::vector<std::thread> watchers;
  {
    std::lock_guard lock(mutex_);
    watchers.swap(watchers_);
  }
  for (std::thread& t : watchers) t.join();
  std::lock_guard lock(mutex_);
  std::vector<int> statuses;
  statuses.swap(statuses_);
  return statuses;
}
