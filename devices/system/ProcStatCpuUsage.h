#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/devices/ICpuUsageCounter.h"

namespace devices {

// The processor usage of all processors together, from the kernel's counters in /proc/stat
// (its "cpu" line: busy time is everything but idle and I/O wait). The kernel counts in
// ticks of 10 ms, so a sample less than a quarter of a second after the previous one gives
// the previous value again rather than a 0-or-100 jitter.
class ProcStatCpuUsage : public engine::ICpuUsageCounter {
 public:
  explicit ProcStatCpuUsage(std::filesystem::path statFile = "/proc/stat");

  float NextValue() override;

  // Total and idle ticks of the "cpu" line of a /proc/stat text; nothing when there is none.
  struct Ticks {
    uint64_t total = 0;
    uint64_t idle = 0;
  };
  static std::optional<Ticks> Parse(std::string_view stat);

 private:
  std::filesystem::path statFile_;
  std::optional<Ticks> last_;
  std::chrono::steady_clock::time_point lastAt_{};
  float value_ = 0;
};

}  // namespace devices
