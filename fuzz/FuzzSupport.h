#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Debug.h"

// What the fuzz targets share: the source tree's folders, a scratch folder of this process, a
// log output and a stream that drop everything, and a reader that cuts an input into pieces.
namespace fuzz {

// The repository's root (DODA_SOURCE_DIR in the environment overrides the build's).
const std::filesystem::path& SourceDir();
// A folder of this process under $TMPDIR (else /dev/shm, else /tmp), removed at exit.
const std::filesystem::path& ScratchDir();
// ScratchDir()/name, emptied: a fresh folder for each input.
std::filesystem::path FreshDir(std::string_view name);
// Copies the folder from into to (to is emptied first).
void CopyTree(const std::filesystem::path& from, const std::filesystem::path& to);
// Writes bytes to a file (the folder must exist); aborts when it cannot, which is the harness's fault.
void WriteFile(const std::filesystem::path& file, std::span<const uint8_t> bytes);

// A console output that keeps nothing, so that logging costs little and prints nothing.
class NullLog : public engine::ILogOutput {
 public:
  void Write(engine::LogType, std::string_view) override {}
};
// An output stream that drops everything.
std::ostream& NullStream();

// Reads an input front to back: single bytes and pieces that end at a separator byte.
class Reader {
 public:
  Reader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  // The next byte (0 once the input is used up).
  uint8_t Byte() { return empty() ? 0 : data_[pos_++]; }
  // The bytes up to the next separator (which is skipped) or the end.
  std::span<const uint8_t> Until(uint8_t separator);
  // Everything left.
  std::span<const uint8_t> Rest();

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

inline std::string_view Text(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Stops the run with a message: an input broke a property the target checks.
[[noreturn]] void Fail(std::string_view what);

}  // namespace fuzz
