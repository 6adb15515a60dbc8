/*
 * Appends lines to a file while counting its bytes in size_, and shifts the numbered copies up by
 * one when the next line would pass the limit.
 */
#include "hosts/desktop/RotatingLogFile.h"

#include "engine/platform/PrivateFiles.h"

RotatingLogFile::RotatingLogFile(std::filesystem::path file, std::uintmax_t limit, int keep)
    : file_(std::move(file)), limit_(limit), keep_(keep) {
  std::error_code ec;
  if (file_.has_parent_path()) engine::PrivateFiles::MakeFolders(file_.parent_path(), ec);
  auto existing = std::filesystem::file_size(file_, ec);
  // Bytes left by an earlier run count towards the limit; a file that does not exist yet reports
  // an error and counts as 0.
  size_ = ec ? 0 : existing;
  Open();
}

void RotatingLogFile::Write(std::string_view line) {
  if (!out_.is_open()) return;
  // The 1 is the newline: with a limit of 100 and 95 bytes written, a line of 4 still fits and one
  // of 5 rotates. An empty file is never rotated, so a line longer than the limit is written
  // whole.
  if (size_ > 0 && size_ + line.size() + 1 > limit_) Rotate();
  out_ << line << '\n';
  out_.flush();
  size_ += line.size() + 1;
}

void RotatingLogFile::Rotate() {
  out_.close();
  std::error_code ec;
  auto numbered = [this](int n) {
    auto p = file_;
    p += "." + std::to_string(n);
    return p;
  };
  if (keep_ > 0) {
    std::filesystem::remove(numbered(keep_), ec);
    // Goes from the highest number down so that no copy overwrites one not yet moved.
    for (int n = keep_ - 1; n >= 1; --n) std::filesystem::rename(numbered(n), numbered(n + 1), ec);
    std::filesystem::rename(file_, numbered(1), ec);
  } else {
    std::filesystem::remove(file_, ec);
  }
  Open();
  size_ = 0;
}

void RotatingLogFile::Open() {
  // A new log file is the user's alone whatever the umask; one that exists keeps its mode.
  std::error_code ec;
  if (!std::filesystem::exists(file_, ec)) engine::PrivateFiles::WriteFile(file_, "", ec);
  out_.open(file_, std::ios::app | std::ios::binary);
}
