#pragma once
#include <optional>
#include <string>

#include "engine/devices/IFileChooser.h"

namespace engine {

// The file chooser of hosts without a screen: it answers what a script or a test says the user
// picks (a path, or nothing). An Open with no answer set stays open, as a dialog waits for the
// user, until Answer is called; "File chooser: TITLE (MIME)" is logged when it opens.
class HeadlessFileChooser : public IFileChooser {
 public:
  void Open(const std::string& title, const std::string& mime, const std::string& folder, Chosen onChosen) override;
  // The user picks `path` (empty: cancels): answers an open dialog in the next frame, or the
  // next one to open.
  void Answer(std::string path);
  bool isOpen() const { return static_cast<bool>(waiting_); }

 private:
  void Deliver();

  std::optional<std::string> answer_;
  Chosen waiting_;
};

}  // namespace engine
