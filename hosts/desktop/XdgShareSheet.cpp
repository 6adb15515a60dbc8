#include "hosts/desktop/XdgShareSheet.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

extern char** environ;

XdgShareSheet::~XdgShareSheet() { Reap(); }

bool XdgShareSheet::Share(const std::string& path, const std::string&, const std::string& title,
                          std::function<void()> done) {
  Reap();
  bool control = false;
  for (unsigned char c : path) control = control || c < 0x20 || c == 0x7F;
  // An absolute path cannot pass for an option.
  if (path.empty() || path.front() != '/' || control) {
    engine::Debug::LogError(fmt::format("Share: refused '{}'", path));
    return false;
  }
  std::string program = program_;
  std::string attach = "--attach";
  std::string subject = "--subject";
  std::string titleText = title;
  std::string file = path;
  char* argv[] = {program.data(), subject.data(), titleText.data(), attach.data(), file.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    engine::Debug::LogError(fmt::format("Share: cannot start {} ({})", program_, std::strerror(rc)));
    return false;
  }
  engine::Debug::Log(fmt::format("Share: {} --attach {}", program_, path));
  children_.push_back(pid);
  if (engine::Engine* engine = engine::Engine::current()) {
    engine->mainThread().Post([done = std::move(done)] {
      if (done) done();
    });
  } else if (done) {
    done();
  }
  return true;
}

void XdgShareSheet::Reap() {
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) != 0;
  });
}

std::vector<int> XdgShareSheet::WaitAll() {
  std::vector<int> statuses;
  for (pid_t pid : children_) {
    int status = 0;
    waitpid(pid, &status, 0);
    statuses.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }
  children_.clear();
  return statuses;
}
