#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <streambuf>

namespace fuzz {

namespace {

class NullBuffer : public std::streambuf {
 protected:
  // Returning EOF would mean failure and put the stream in a bad state, so EOF itself is answered
  // with 0.
  int overflow(int c) override { return c == EOF ? 0 : c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Under $TMPDIR when it is set, else on the RAM disk where there is one: the preference store
// syncs every write, which costs a disk far more than the rest of an input.
std::filesystem::path MakeScratch() {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp && *tmp ? tmp : (::access("/dev/shm", W_OK | X_OK) == 0 ? "/dev/shm" : "/tmp");
  std::string pattern = base + "/doda-fuzz-XXXXXX";
  // mkdtemp replaces the XXXXXX in place, so pattern then holds the real folder name.
  if (!::mkdtemp(pattern.data())) Fail("cannot make a scratch folder under $TMPDIR");
  return pattern;
}

}  // namespace

const std::filesystem::path& SourceDir() {
  static const std::filesystem::path dir = [] {
    const char* env = std::getenv("DODA_SOURCE_DIR");
    // An empty variable counts as unset.
    return std::filesystem::path(env && *env ? env : DODA_SOURCE_DIR);
  }();
  return dir;
}

const std::filesystem::path& ScratchDir() {
  // Never destroyed, so that the exit handler (which runs after the statics made before it
  // registered are gone) still reads it.
  static const std::filesystem::path* dir = [] {
    auto* made = new std::filesystem::path(MakeScratch());
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(ScratchDir(), ec);
    });
    return made;
  }();
  return *dir;
}

// A second call with the same name discards what the first one's folder held.
std::filesystem::path FreshDir(std::string_view name) {
  auto dir = ScratchDir() / name;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  if (ec) Fail("cannot make " + dir.string());
  return dir;
}

void CopyTree(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  std::filesystem::remove_all(to, ec);
  std::filesystem::copy(from, to, std::filesystem::copy_options::recursive, ec);
  if (ec) Fail("cannot copy " + from.string() + " to " + to.string() + ": " + ec.message());
}

void WriteFile(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail("cannot write " + file.string());
}

std::ostream& NullStream() {
  static NullBuffer buffer;
  // Declared after buffer so that it is destroyed before the buffer it points to.
  static std::ostream stream(&buffer);
  return stream;
}

std::span<const uint8_t> Reader::Until(uint8_t separator) {
  const std::size_t start = pos_;
  while (pos_ < size_ && data_[pos_] != separator) ++pos_;
  std::span<const uint8_t> piece(data_ + start, pos_ - start);
  // Steps over the separator: "ab\ncd" cut at '\n' gives "ab", then "cd". The pieces point into
  // the input and are not copies.
  if (pos_ < size_) ++pos_;
  return piece;
}

std::span<const uint8_t> Reader::Rest() {
  std::span<const uint8_t> piece(data_ + pos_, size_ - pos_);
  pos_ = size_;
  return piece;
}

void Fail(std::string_view what) {
  // The length is passed along because a string_view need not end in a null byte.
  std::fprintf(stderr, "fuzz: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace fuzz
