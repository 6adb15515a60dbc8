#pragma once
#include <functional>
#include <string>

namespace engine {

// The system's way of sending a file to someone (a share chooser on a phone, the mail program
// on a desktop).
class IShareSheet {
 public:
  virtual ~IShareSheet() = default;
  // Offers a file of type `mime` under a title; false (with a log line) when it could not be
  // handed over. `done` runs on the main thread once the user is back.
  virtual bool Share(const std::string& path, const std::string& mime, const std::string& title,
                     std::function<void()> done) = 0;
};

}  // namespace engine
