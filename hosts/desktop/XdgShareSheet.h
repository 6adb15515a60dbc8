#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/devices/IShareSheet.h"

// Shares a file on a desktop: the mail program opens a new message with the file attached
// (`xdg-email --attach PATH`, started without a shell). xdg-email hands the file on in a text
// of the mail program's own syntax, where some characters of a path (a quote, a comma, a
// backslash) would make it name other files: such paths are refused. A program that exits
// with an error within `settle` (xdg-email's 3: no mail program) is a failed share; one still
// running by then has opened its window.
class XdgShareSheet : public engine::IShareSheet {
 public:
  // Runs a function on the main thread.
  using Post = std::function<void(std::function<void()>)>;

  // program: the mail opener (xdg-email; tests pass a stand-in). Without `post` the outcome is
  // reported on the watching thread.
  explicit XdgShareSheet(Post post, std::string program = "xdg-email",
                         std::chrono::milliseconds settle = std::chrono::seconds(5));
  ~XdgShareSheet() override;
  XdgShareSheet(const XdgShareSheet&) = delete;
  XdgShareSheet& operator=(const XdgShareSheet&) = delete;

  void Share(const std::string& path, const std::string& mime, const std::string& title, Done done) override;
  // Stops watching (before the main thread's queue goes); programs still running are left to
  // run and nothing more is reported.
  void Stop();
  // Waits for the programs started and their reports (tests); their exit statuses (-1: killed).
  std::vector<int> WaitAll();

  // True when xdg-email passes this absolute path to every mail program as exactly that one file:
  // letters, digits, bytes of UTF-8 beyond ASCII, blanks and / . _ - + ( ) @ ~ : only.
  static bool PassesSafely(const std::string& path);

 private:
  // Waits for one program and reports how the share ended.
  void Watch(int pid, std::string path, Done done);
  void Report(Done done, engine::ShareOutcome outcome);

  Post post_;
  std::string program_;
  std::chrono::milliseconds settle_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::vector<std::thread> watchers_;
  std::vector<int> statuses_;
};
