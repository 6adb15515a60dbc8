/*
 * Keeps a toy's accepted phones and alarm in a text file across runs. Attach reads the file into
 * the toy, takes a snapshot of the result and hooks the toy's change reports to Save. Save
 * compares a fresh snapshot with the last one written and rewrites the file only when they differ.
 * The toy counts its alarm as time left, while the file holds wall-clock times, so the conversion
 * happens on each load and save.
 */
#include "devices/ble_sim/ToyMemory.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <chrono>
#include <fstream>
#include <set>

#include "devices/ble_sim/AtomicFile.h"
#include "toy/VirtualToy.h"

namespace {

double SystemSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Succeeds only if the whole text is a number: "12.5" passes, while "12.5x", an empty text or a
// leading space fails.
bool ParseDouble(std::string_view text, double& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

bool FitsMinutes(double seconds) {
  constexpr double kMaxMinutes = std::numeric_limits<int32_t>::max();
  return std::isfinite(seconds) && std::abs(seconds / 60.0) <= kMaxMinutes;
}

}  // namespace

ToyMemory::ToyMemory(std::string path, Log log, WallClock wall)
    : path_(std::move(path)), log_(std::move(log)), wall_(wall ? std::move(wall) : WallClock(SystemSeconds)) {}

void ToyMemory::Attach(VirtualToy& toy) {
  if (const int n = AtomicFile::RemoveLeftovers(path_); n > 0 && log_) {
    log_(fmt::format("removed {} temporary file(s) an interrupted save of {} left", n, path_));
  }
  Load(toy);
  // The snapshot is taken after loading and before the hooks are set, so loading does not cause a
  // save. Skipped lines therefore stay in the file until something really changes. The hooks hold
  // both objects by address, so neither may go away while the other can still report.
  saved_ = Of(toy, wall_());
  toy.SetAcceptedChanged([this, &toy] { Save(toy); });
  toy.SetAlarmChanged([this, &toy] { Save(toy); });
}

bool ToyMemory::Erase() {
  // With an empty snapshot, a later Save writes nothing while the toy remembers nothing, and
  // recreates the file as soon as it does. A file already missing counts as removed.
  saved_ = Remembered{};
  if (::unlink(path_.c_str()) == 0 || errno == ENOENT) return true;
  if (log_) log_(fmt::format("cannot remove {}", path_));
  return false;
}

std::string ToyMemory::Text(const VirtualToy& toy, double now) {
  std::string text;
  for (const auto& id : toy.accepted()) text += VirtualToy::HexId(id) + '\n';
  if (auto alarm = toy.alarmLeft()) text += fmt::format("alarm {:.3f} {:.3f}\n", now + alarm->nominal, now + alarm->shifted);
  return text;
}

void ToyMemory::Load(VirtualToy& toy) {
  std::ifstream file(path_);
  if (!file) return;
  std::set<VirtualToy::PhoneId> accepted;
  std::optional<VirtualToy::AlarmLeft> alarm;
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (auto id = VirtualToy::ParseId(line)) {
      accepted.insert(*id);
      continue;
    }
    if (line.starts_with("alarm ")) {
      const std::string_view rest = std::string_view(line).substr(6);
      const auto space = rest.find(' ');
      double nominal = 0, shifted = 0;
      if (space != std::string_view::npos && ParseDouble(rest.substr(0, space), nominal) &&
          ParseDouble(rest.substr(space + 1), shifted)) {
        const double now = wall_();
        // An alarm stored as 1090 and read at 1030 has 60 seconds left; one that passed between
        // runs comes out negative and is handed on as such.
        const VirtualToy::AlarmLeft left{nominal - now, shifted - now};
        // The toy counts its alarm in whole minutes of 32 bits: a time beyond that (or not a
        // number) is no alarm the toy could have set.
        if (FitsMinutes(left.nominal) && FitsMinutes(left.shifted)) {
          alarm = left;
          continue;
        }
      }
    }
    // Alarm lines that don't parse or are out of range fall through to here as well, so one bad
    // line costs only itself.
    if (log_) log_(fmt::format("{}: skipped '{}' (not a 12-digit id nor an alarm)", path_, line));
  }
  toy.SetAccepted(std::move(accepted));
  if (alarm) toy.RestoreAlarm(*alarm);
}

ToyMemory::Remembered ToyMemory::Of(const VirtualToy& toy, double now) {
  Remembered r;
  for (const auto& id : toy.accepted()) r.accepted.push_back(VirtualToy::HexId(id));
  if (auto alarm = toy.alarmLeft()) r.alarm = std::make_pair(now + alarm->nominal, now + alarm->shifted);
  return r;
}

bool ToyMemory::Remembered::Same(const Remembered& other) const {
  if (accepted != other.accepted || alarm.has_value() != other.alarm.has_value()) return false;
  // Both sides have no alarm here, as the test above has ruled out just one having it.
  if (!alarm) return true;
  // The same alarm read at another moment differs by the clocks' rounding, not by seconds.
  return std::abs(alarm->first - other.alarm->first) < 0.5 && std::abs(alarm->second - other.alarm->second) < 0.5;
}

void ToyMemory::Save(const VirtualToy& toy) {
  const double now = wall_();
  Remembered now_remembered = Of(toy, now);
  // With 90 seconds left at 1000 the alarm stands at 1090; with 60 left at 1030.1 it stands at
  // 1090.1, which Same takes as unchanged, so nothing is written.
  if (saved_ && saved_->Same(now_remembered)) return;
  std::string error;
  if (!AtomicFile::Write(path_, Text(toy, now), error)) {
    if (log_) log_(error);
    // saved_ keeps its old value after a failed write, so the next reported change tries again.
    return;
  }
  saved_ = std::move(now_remembered);
}
