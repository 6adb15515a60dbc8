#pragma once
#include <string>
#include <string_view>

// Replaces a small file's whole content so that a crash leaves the old or the new text, never
// half of one: written to a fresh temporary file beside it (created exclusively, mode 0600, so
// no symlink planted there is followed) and renamed over it.
class AtomicFile {
 public:
  // Writes text to path; false with the reason in error.
  static bool Write(const std::string& path, std::string_view text, std::string& error);
  // Removes the temporary files a write cut short (the process killed) left beside path: run
  // at start, while no write of this path is under way. Returns how many went.
  static int RemoveLeftovers(const std::string& path);
};
