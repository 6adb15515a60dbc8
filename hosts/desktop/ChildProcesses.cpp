/*
 * Spawns programs with posix_spawnp and keeps their pids in start order, so that later calls can
 * collect the ended ones without blocking or wait for them all.
 */
#include "hosts/desktop/ChildProcesses.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

#include "devices/system/ChildOutput.h"

extern char** environ;

int ChildProcesses::Start(std::vector<std::string> argv) {
  Reap();
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  // posix_spawnp finds the end of the arguments by this null.
  args.push_back(nullptr);
  pid_t pid = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  ChildOutput::Redirect(actions);
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc == 0) children_.push_back(pid);
  return rc;
}

void ChildProcesses::Reap() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    // 0 means still running; the pid (just reaped) and -1 (nothing left to wait for) both drop the
    // entry.
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

std::vector<int> ChildProcesses::WaitAll() {
  std::vector<int> statuses;
  for (pid_t pid : children_) {
    int status = 0;
    waitpid(pid, &status, 0);
    statuses.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }
  children_.clear();
  return statuses;
}
