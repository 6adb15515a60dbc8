#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace engine {

// Folders and files the app makes for itself, private to its user whatever the umask: every
// folder it creates is 0700 and every file 0600 (folders and files that exist are left as
// they are, so a user's own Videos folder keeps its mode).
class PrivateFiles {
 public:
  // Makes folder and each missing folder above it, each 0700; true when folder is a folder.
  static bool MakeFolders(const std::filesystem::path& folder, std::error_code& ec);
  // Writes text to file (replacing what was there), created 0600; false with the reason in ec.
  static bool WriteFile(const std::filesystem::path& file, std::string_view text, std::error_code& ec);
  // Narrows a file the app just made (a copy) to 0600.
  static void MakePrivate(const std::filesystem::path& file, std::error_code& ec);
};

}  // namespace engine
