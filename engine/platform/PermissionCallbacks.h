#pragma once
#include <functional>
#include <string>

namespace engine {

// The answers to one runtime permission request; each gets the permission's name. An empty
// handler is skipped.
struct PermissionCallbacks {
  std::function<void(const std::string& permission)> PermissionGranted;
  std::function<void(const std::string& permission)> PermissionDenied;
  // The user denied and asked not to be asked again: later requests are refused at once.
  std::function<void(const std::string& permission)> PermissionDeniedAndDontAskAgain;
};

}  // namespace engine
