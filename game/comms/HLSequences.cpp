#include "game/comms/HLSequences.h"

#include <algorithm>

std::string ToString(HLSequences value) {
  const auto names = HLSequencesNames();
  const auto index = static_cast<std::size_t>(value);
  if (index < names.size()) return std::string(names[index]);
  return std::to_string(index);
}

// The names are stored in byte-wise sorted order, so a binary search finds a name's value.
std::optional<HLSequences> HLSequencesFromName(std::string_view name) {
  const auto names = HLSequencesNames();
  const auto it = std::lower_bound(names.begin(), names.end(), name);
  if (it == names.end() || *it != name) return std::nullopt;
  return static_cast<HLSequences>(it - names.begin());
}
