#pragma once
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/serialization/EnumInfo.h"

namespace engine {

// The names of enumeration E's values, for fields of that type. Declare them once, next to
// the enumeration, with one of the macros below (at global scope), so that every file that
// describes such a field sees the same names:
//   DODA_ENUM(BLEConstants::Modes)                 names from `std::string ToString(E)`
//   DODA_ENUM_RANGE(Signed, -10, 10)                the same over another range of values
//   DODA_ENUM_NAMES(Ease, {Ease::Linear, "Linear"}, {Ease::OutQuad, "OutQuad"})
// A field of an enumeration without declared names does not compile.
template <class E>
struct EnumTraits;

namespace detail {

// The type name without its qualifiers: "BLEConstants::Modes" -> "Modes".
inline std::string EnumShortName(std::string_view qualified) {
  auto at = qualified.rfind("::");
  return std::string(at == std::string_view::npos ? qualified : qualified.substr(at + 2));
}

// Names read from ToString over [lo, hi]: a value whose text is its decimal number has no name.
template <class E, class ToText>
EnumInfo EnumInfoFromText(std::string_view qualified, long long lo, long long hi, ToText toText) {
  using U = std::underlying_type_t<E>;
  EnumInfo info{EnumShortName(qualified), {}};
  long long first = std::max<long long>(lo, static_cast<long long>(std::numeric_limits<U>::min()));
  long long last = std::min<long long>(hi, static_cast<long long>(std::numeric_limits<U>::max()));
  for (long long v = first; v <= last; ++v) {
    std::string text = toText(static_cast<E>(v));
    if (text.empty() || text == std::to_string(v)) continue;
    info.values.emplace_back(std::move(text), static_cast<int64_t>(v));
  }
  return info;
}

template <class E>
EnumInfo EnumInfoFromList(std::string_view qualified, std::initializer_list<std::pair<E, const char*>> list) {
  EnumInfo info{EnumShortName(qualified), {}};
  for (auto& [v, n] : list) info.values.emplace_back(n, static_cast<int64_t>(v));
  return info;
}

}  // namespace detail

}  // namespace engine

// Names of E read from its `std::string ToString(E)` for the values lo..hi.
#define DODA_ENUM_RANGE(E, lo, hi)                                                             \
  template <>                                                                                  \
  struct engine::EnumTraits<E> {                                                               \
    static const ::engine::EnumInfo& Info() {                                                  \
      static const ::engine::EnumInfo info =                                                   \
          ::engine::detail::EnumInfoFromText<E>(#E, lo, hi, [](E v) { return ToString(v); }); \
      return info;                                                                             \
    }                                                                                          \
  }

// Names of E read from its `std::string ToString(E)` for the values 0..1023.
#define DODA_ENUM(E) DODA_ENUM_RANGE(E, 0, 1023)

// Names of E given as {value, "name"} pairs.
#define DODA_ENUM_NAMES(E, ...)                                                               \
  template <>                                                                                 \
  struct engine::EnumTraits<E> {                                                              \
    static const ::engine::EnumInfo& Info() {                                                 \
      static const ::engine::EnumInfo info = ::engine::detail::EnumInfoFromList<E>(#E, {__VA_ARGS__}); \
      return info;                                                                            \
    }                                                                                         \
  }
