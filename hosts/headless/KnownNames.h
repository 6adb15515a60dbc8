#pragma once
#include <string>
#include <string_view>
#include <vector>

// The names the headless host's commands take as given (key names, Android permissions), so
// that a misspelt one is refused with what is known instead of being taken without a word.
class KnownNames {
 public:
  // The key names `key` takes, as the desktop host reports them (compared ignoring case).
  static const std::vector<std::string>& Keys();
  // The key name as listed, or empty when it is not a key.
  static std::string_view Key(std::string_view name);
  // The Android runtime permissions `perm` takes (android.permission.NAME).
  static const std::vector<std::string>& Permissions();
  // True for an Android runtime permission.
  static bool IsPermission(std::string_view name);
  // The permissions the app itself asks for, as the error of an unknown one lists them.
  static const std::vector<std::string>& AppPermissions();
  // Names joined by ", ".
  static std::string Join(const std::vector<std::string>& names);
};
