#include "hosts/desktop/XdgUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

#include <fmt/format.h>

#include "engine/core/Debug.h"

extern char** environ;

XdgUrlOpener::~XdgUrlOpener() { Reap(); }

void XdgUrlOpener::OpenURL(const std::string& url) {
  Reap();
  bool control = false;
  for (unsigned char c : url) control = control || c < 0x20 || c == 0x7F;
  if (url.empty() || url.front() == '-' || control) {
    engine::Debug::LogError(fmt::format("Open URL: refused '{}'", url));
    return;
  }
  engine::Debug::Log(fmt::format("Open URL: {}", url));
  std::string program = program_;
  std::string address = url;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    engine::Debug::LogError(fmt::format("Open URL: cannot start {} ({})", program_, std::strerror(rc)));
    ReportFailed(url, fmt::format("cannot start {}", program_));
    return;
  }
  children_.push_back(pid);
}

void XdgUrlOpener::Reap() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

std::vector<int> XdgUrlOpener::WaitAll() {
  std::vector<int> statuses;
  for (pid_t pid : children_) {
    int status = 0;
    waitpid(pid, &status, 0);
    statuses.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }
  children_.clear();
  return statuses;
}
