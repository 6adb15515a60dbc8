#pragma once
#include <functional>
#include <string>

namespace engine {

// How a share ended.
enum class ShareOutcome {
  // Handed over: the share chooser (or the mail program) has the file.
  Shared,
  // The file's path cannot be handed over safely (the mail program would read it as more than
  // one file): nothing was started.
  Refused,
  // Nothing on the device could take the file (no mail program set up, the opener missing or
  // failing).
  Failed,
  // The system has no way to share a file (a browser without the Web Share API for files).
  Unsupported,
};

// The system's way of sending a file to someone (a share chooser on a phone, the mail program
// on a desktop).
class IShareSheet {
 public:
  // Runs on the main thread once the user is back, with how the share ended.
  using Done = std::function<void(ShareOutcome outcome)>;

  virtual ~IShareSheet() = default;
  // Offers a file of type `mime` under a title. `done` runs exactly once, on the main thread
  // (at once when nothing could be started), with a log line for anything but Shared.
  virtual void Share(const std::string& path, const std::string& mime, const std::string& title, Done done) = 0;
};

}  // namespace engine
