#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// The names of an enumeration's values, as data and the headless host write them.
struct EnumInfo {
  std::string name;                                     // "Modes"
  std::vector<std::pair<std::string, int64_t>> values;  // in declaration (or value) order

  // The name of a value; nullptr for a value without a name.
  const std::string* NameOf(int64_t value) const {
    for (auto& [n, v] : values) {
      if (v == value) return &n;
    }
    return nullptr;
  }
  // The value of a name; false for an unknown name.
  bool ValueOf(std::string_view text, int64_t& out) const {
    for (auto& [n, v] : values) {
      if (n == text) {
        out = v;
        return true;
      }
    }
    return false;
  }
};

}  // namespace engine
