/*
 * Turns the kernel's running tick totals into a percentage by comparing two samples. NextValue
 * reads the file, Parse extracts the totals, and the previous sample is kept as the baseline, so
 * the first call only sets it and returns 0.
 */
#include "devices/system/ProcStatCpuUsage.h"

#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace devices {

ProcStatCpuUsage::ProcStatCpuUsage(std::filesystem::path statFile) : statFile_(std::move(statFile)) {}

std::optional<ProcStatCpuUsage::Ticks> ProcStatCpuUsage::Parse(std::string_view stat) {
  std::istringstream in{std::string(stat)};
  std::string line;
  while (std::getline(in, line)) {
    // The trailing space skips the per-processor lines such as "cpu0".
    if (line.rfind("cpu ", 0) != 0) continue;
    std::istringstream fields(line.substr(4));
    // user nice system idle iowait irq softirq steal (guest time is already in user).
    uint64_t v[8] = {};
    int n = 0;
    while (n < 8 && fields >> v[n]) ++n;
    // Idle is the fourth field, so a shorter line is unusable.
    if (n < 4) return std::nullopt;
    Ticks t;
    for (int i = 0; i < n; ++i) t.total += v[i];
    t.idle = v[3] + (n > 4 ? v[4] : 0);
    return t;
  }
  return std::nullopt;
}

float ProcStatCpuUsage::NextValue() {
  auto now = std::chrono::steady_clock::now();
  if (last_ && now - lastAt_ < std::chrono::milliseconds(250)) return value_;
  std::ifstream file(statFile_);
  std::stringstream text;
  text << file.rdbuf();
  auto ticks = Parse(text.str());
  if (!ticks) return value_;
  if (last_ && ticks->total > last_->total) {
    uint64_t total = ticks->total - last_->total;
    // The idle sum can step back between reads; that counts as no idle time.
    uint64_t idle = ticks->idle >= last_->idle ? ticks->idle - last_->idle : 0;
    // With 200 new ticks, 150 of them idle, this gives 25.
    value_ = total > idle ? 100.0f * static_cast<float>(total - idle) / static_cast<float>(total) : 0.0f;
  }
  last_ = ticks;
  lastAt_ = now;
  return value_;
}

}  // namespace devices
