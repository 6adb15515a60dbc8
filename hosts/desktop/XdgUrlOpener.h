#pragma once
#include <string>
#include <vector>

#include "engine/devices/IUrlOpener.h"
#include "hosts/desktop/ChildProcesses.h"

// Opens web addresses with `xdg-open` (or another program, for tests), started with
// posix_spawnp and the address as its single argument — never through a shell, so no
// character of the address is interpreted. An address that is empty, starts with '-' (it
// would read as an option) or holds control characters is refused with an error line.
// Finished children are reaped on the next call and when the opener goes.
class XdgUrlOpener : public engine::IUrlOpener {
 public:
  explicit XdgUrlOpener(std::string program = "xdg-open") : program_(std::move(program)) {}

  void OpenURL(const std::string& url) override;
  // Waits for every child started so far (tests); their exit statuses in start order.
  std::vector<int> WaitAll() { return children_.WaitAll(); }

 private:
  std::string program_;
  ChildProcesses children_;
};
