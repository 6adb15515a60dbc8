#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

// A log file that never grows past a cap: once FILE reaches `limit` bytes it becomes FILE.1
// (FILE.1 becomes FILE.2, ..., the oldest of `keep` is dropped) and a fresh FILE starts.
class RotatingLogFile {
 public:
  static constexpr std::uintmax_t kDefaultLimit = 1024 * 1024;
  static constexpr int kDefaultKeep = 2;

  // Opens (appends to) file, making its folder; ok() says whether it could.
  explicit RotatingLogFile(std::filesystem::path file, std::uintmax_t limit = kDefaultLimit, int keep = kDefaultKeep);

  bool ok() const { return out_.is_open() && out_.good(); }
  const std::filesystem::path& path() const { return file_; }
  // Appends one line (a newline is added), rotating first when the file is full.
  void Write(std::string_view line);

 private:
  void Rotate();
  void Open();

  std::filesystem::path file_;
  std::uintmax_t limit_;
  int keep_;
  std::uintmax_t size_ = 0;
  std::ofstream out_;
};
