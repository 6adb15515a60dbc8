// The headless command language: each line of the input runs as a script line on a fresh app
// (the virtual toy in process, the shipped assets, a data folder of its own). The harness keeps
// a run short and inside its scratch folder: a time command over 20 virtual seconds, or one that
// would take the input past 40, is left out (an `until` without a limit gets one of 1 s),
// `savelog` writes into the scratch folder, `pick` names a copy of the shipped movie there, and
// at most kMaxLines lines run.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/FuzzHost.h"
#include "fuzz/FuzzSupport.h"
#include "hosts/headless/CommandLine.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMaxLines = 64;
// Virtual seconds one time command may take, and a whole input (the tests' scripts pair in
// under 20 s).
constexpr double kMaxSeconds = 20;
constexpr double kBudgetSeconds = 40;
constexpr double kFps = 60;

std::optional<double> Number(std::string_view word) {
  double v = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
  if (word.empty() || ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return v;
}

// Keeps the run of each input within its budget of virtual time and inside its scratch folder.
class Bounds {
 public:
  explicit Bounds(fs::path scratch) : scratch_(std::move(scratch)) {}

  // The line to run for text (nullopt: left out).
  std::optional<std::string> Line(std::string text) {
    const CommandLine line(text);
    if (line.skipped()) return text;
    const std::string_view name = line.word(0);
    if (name == "wait" && !Spend(line.word(1), 1)) return std::nullopt;
    if (name == "frames" && !Spend(line.word(1), 1 / kFps)) return std::nullopt;
    if (name == "until" || name == "never") {
      const std::string_view last = line.word(line.size() - 1);
      const bool limited = line.size() >= 3 && Number(last);
      // Without a limit `until` waits 30 s and `never` 1 s.
      if (!limited && name == "until") {
        if (!Spend("1", 1)) return std::nullopt;
        return text + " 1";
      }
      if (!Spend(limited ? last : "1", 1)) return std::nullopt;
    }
    if (name == "drag" && !Spend(line.size() >= 5 ? line.word(4) : "0.2", 1)) return std::nullopt;
    if (name == "savelog") return "savelog " + (scratch_ / "link.log").string();
    if (name == "pick" && line.word(1) != "none") return "pick " + (scratch_ / "picked.mp4").string();
    return text;
  }

 private:
  // False when the time word (a number of units of `unit` seconds) would go over the limits; a
  // word that is no number is left for the command to refuse.
  bool Spend(std::string_view word, double unit) {
    auto v = Number(word);
    if (!v) return true;
    const double seconds = *v * unit;
    if (!(seconds <= kMaxSeconds) || used_ + seconds > kBudgetSeconds) return false;
    if (seconds > 0) used_ += seconds;
    return true;
  }

  fs::path scratch_;
  double used_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const fs::path scratch = fuzz::FreshDir("headless-script");
  fs::copy_file(fuzz::SourceDir() / "assets" / "Videos" / "KorvaneSplash.mp4", scratch / "picked.mp4");
  auto host = fuzz::MakeHost(scratch / "data");
  Bounds bounds(scratch);
  fuzz::Reader in(data, size);
  for (int number = 1; number <= kMaxLines && !in.empty() && !host->quitRequested(); ++number) {
    auto line = bounds.Line(std::string(fuzz::Text(in.Until('\n'))));
    if (line) host->Execute(std::move(*line), number);
  }
  return 0;
}
