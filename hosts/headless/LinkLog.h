#pragma once
#include <cstddef>
#include <filesystem>
#include <string>

// The toy link's rolling text log (BLEManager::LogString) saved to a file, so that a user can
// attach it to a bug report. Both hosts save it: the headless `savelog PATH`, the desktop's key.
class LinkLog {
 public:
  struct Result {
    bool ok = false;
    std::size_t lines = 0;
    // Why it failed (one line).
    std::string error;
  };

  // Writes the running link's log to file, replacing what was there.
  static Result Save(const std::filesystem::path& file);
  // A file for a save the user did not name: DATA/logs/toy-link-YYYYMMDD-HHMMSS.log (local time).
  static std::filesystem::path DefaultFile(const std::filesystem::path& dataDir);
};
