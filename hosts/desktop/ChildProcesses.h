#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

// Programs started for the desktop (the browser, the mail program) without a shell: each
// argument reaches the program as it is. Finished children are reaped on the next start and
// when the owner goes.
class ChildProcesses {
 public:
  ChildProcesses() = default;
  ~ChildProcesses() { Reap(); }
  ChildProcesses(const ChildProcesses&) = delete;
  ChildProcesses& operator=(const ChildProcesses&) = delete;

  // Starts argv[0] found on PATH with these arguments; 0, or the errno of the failed start.
  int Start(std::vector<std::string> argv);
  // Forgets the children that have ended.
  void Reap();
  // Waits for every child started so far (tests); their exit statuses in start order (-1: killed).
  std::vector<int> WaitAll();

 private:
  std::vector<pid_t> children_;
};
