#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class VirtualToy;

// What the virtual toy keeps between runs, as a real one does while its batteries last: the
// phones it accepts and its alarm, in a small text file (one 12-digit hex id a line, and
// "alarm NOMINAL SHIFTED" with the alarm's wall-clock times in seconds since the epoch while
// one is set). Attach loads it into the toy and rewrites it when what the toy remembers
// changes (a change reported that leaves the phones and the alarm as they were writes nothing).
class ToyMemory {
 public:
  using Log = std::function<void(std::string_view line)>;
  // Seconds since the epoch.
  using WallClock = std::function<double()>;

  ToyMemory(std::string path, Log log, WallClock wall = {});

  // Loads the file into the toy (a missing file: nothing remembered) and saves on each change.
  void Attach(VirtualToy& toy);
  // Removes the file: the next run starts with nothing remembered.
  bool Erase();
  // The file's text for the toy as it stands at wall time now.
  static std::string Text(const VirtualToy& toy, double now);
  const std::string& path() const { return path_; }

 private:
  // The phones and the alarm's wall-clock times (nominal, shifted).
  struct Remembered {
    std::vector<std::string> accepted;
    std::optional<std::pair<double, double>> alarm;
    bool Same(const Remembered& other) const;
  };
  static Remembered Of(const VirtualToy& toy, double now);

  void Load(VirtualToy& toy);
  void Save(const VirtualToy& toy);

  std::optional<Remembered> saved_;
  std::string path_;
  Log log_;
  WallClock wall_;
};
