#pragma once
#include <string>
#include <vector>

#include "engine/devices/IShareSheet.h"
#include "hosts/desktop/ChildProcesses.h"

// Shares a file on a desktop: the mail program opens a new message with the file attached
// (`xdg-email --attach PATH`, started without a shell). The user is counted back at once; the
// mail program runs on its own.
class XdgShareSheet : public engine::IShareSheet {
 public:
  // program: the mail opener (xdg-email; tests pass a stand-in).
  explicit XdgShareSheet(std::string program = "xdg-email") : program_(std::move(program)) {}

  bool Share(const std::string& path, const std::string& mime, const std::string& title,
             std::function<void()> done) override;
  // Waits for the programs started; their exit statuses (-1: killed).
  std::vector<int> WaitAll() { return children_.WaitAll(); }

 private:
  std::string program_;
  ChildProcesses children_;
};
