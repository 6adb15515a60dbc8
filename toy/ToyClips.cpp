/*
 * Turns a sound bucket into the ids of the clips it may play, by deriving a name prefix from the
 * bucket and scanning the clip name table for it. ForBucket picks the prefix and Group keeps each
 * scan's result in a static map. Entries are never removed, so the returned spans stay valid.
 */
#include "toy/ToyClips.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "game/comms/HLSequences.h"

namespace {

// Bucket names whose clips are filed under another name in the catalogue.
std::string_view PrefixOverride(BucketData bucket) {
  switch (bucket) {
    case BucketData::eSBK_Frid_Intro: return "e_HLS_Fridge_Intro";
    case BucketData::eSBK_Fride_Prank: return "e_HLS_Fridge_Prank";
    case BucketData::eSBK_Night_Idle2:
    case BucketData::eSBK_Night_Idle3: return "e_HLS_Night_Idle";
    default: return {};
  }
}

std::vector<uint16_t> Collect(std::string_view prefix) {
  std::vector<uint16_t> ids;
  const auto names = HLSequencesNames();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string_view name = names[i];
    // The size test comes first so that the character after the underscore exists when it is read.
    if (name.size() > prefix.size() + 1 && name.substr(0, prefix.size()) == prefix && name[prefix.size()] == '_' &&
        std::isdigit(static_cast<unsigned char>(name[prefix.size() + 1]))) {
      ids.push_back(static_cast<uint16_t>(i));
    }
  }
  return ids;
}

}  // namespace

std::span<const uint16_t> ToyClips::Group(std::string_view prefix) {
  // Built once per prefix; the catalogue never changes while the program runs.
  static std::map<std::string, std::vector<uint16_t>, std::less<>> cache;
  auto it = cache.find(prefix);
  // A prefix with no clips is stored too, as an empty list, so it is scanned only once.
  if (it == cache.end()) it = cache.emplace(std::string(prefix), Collect(prefix)).first;
  return it->second;
}

std::span<const uint16_t> ToyClips::ForBucket(uint8_t bucket) {
  const auto value = static_cast<BucketData>(bucket);
  std::string prefix(PrefixOverride(value));
  if (prefix.empty() && bucket < static_cast<uint8_t>(BucketData::NUM_BUCKETS)) {
    const std::string name = ToString(value);  // "eSBK_Def_Idle"
    // Here "eSBK_Def_Idle" becomes "e_HLS_Def_Idle".
    if (name.rfind("eSBK_", 0) == 0) prefix = "e_HLS_" + name.substr(5);
  }
  auto clips = prefix.empty() ? std::span<const uint16_t>() : Group(prefix);
  return clips.empty() ? Group("e_HLS_Misc") : clips;
}

double ToyClips::Duration(uint16_t id) {
  uint32_t h = static_cast<uint32_t>(id) * 2654435761u;
  // Folds the high bits into the low ones before the remainder is taken. Id 0 gives 1.0 seconds
  // and id 1 gives 1.1.
  h ^= h >> 15;
  return 1.0 + static_cast<double>(h % 31u) / 10.0;
}
