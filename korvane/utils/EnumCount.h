#pragma once
#include <cstdint>
#include <limits>
#include <string_view>
#include <type_traits>
#include <utility>

namespace Korvane::Utils {

namespace detail {

// How far the named values of an enumeration are looked for.
inline constexpr long long kEnumProbeLimit = 1024;

// True when V is a named value. GCC and Clang print a named value as its qualified name
// ("PrankWhen::Noise", "(anonymous namespace)::Kind::A") and any other value as a cast followed
// by its number ("(PrankWhen)3").
template <auto V>
constexpr bool IsNamedEnumValue() {
  constexpr std::string_view f = __PRETTY_FUNCTION__;
  constexpr auto at = f.find("V = ");
  static_assert(at != std::string_view::npos, "unknown compiler: specialise EnumCount");
  constexpr std::string_view value = f.substr(at + 4, f.rfind(']') - (at + 4));
  constexpr auto close = value.rfind(')');
  if (close == std::string_view::npos) return true;
  constexpr std::string_view tail = value.substr(close + 1);
  if (tail.empty()) return true;
  for (char ch : tail) {
    if ((ch < '0' || ch > '9') && ch != '-') return true;
  }
  return false;
}

template <class E>
constexpr long long EnumProbeEnd() {
  using U = std::underlying_type_t<E>;
  constexpr long long top = static_cast<long long>(std::numeric_limits<U>::max());
  return top < kEnumProbeLimit ? top + 1 : kEnumProbeLimit;
}

template <class E, std::size_t... I>
constexpr std::pair<int, int> ProbeEnum(std::index_sequence<I...>) {
  constexpr bool named[] = {IsNamedEnumValue<static_cast<E>(I)>()...};
  int firstUnnamed = -1;
  int namedCount = 0;
  for (std::size_t i = 0; i < sizeof...(I); ++i) {
    if (named[i]) {
      ++namedCount;
    } else if (firstUnnamed < 0) {
      firstUnnamed = static_cast<int>(i);
    }
  }
  return {firstUnnamed, namedCount};
}

template <class E>
constexpr int CountNamedValues() {
  constexpr auto probe = ProbeEnum<E>(std::make_index_sequence<static_cast<std::size_t>(EnumProbeEnd<E>())>{});
  static_assert(probe.first >= 0, "more named values than EnumCount looks for: specialise EnumCount for this enumeration");
  static_assert(probe.first == probe.second,
                "the enumeration's values must be numbered 0, 1, 2 ... without gaps");
  return probe.first;
}

}  // namespace detail

// The number of named values of enumeration E, whose values are numbered 0, 1, 2 ... without
// gaps (checked at compile time). It is found from the enumeration itself, so it follows the
// enumeration when values are added; an enumeration with more than 1024 values, or with a
// compiler that prints values differently, gets an explicit specialisation:
//   template <> struct Korvane::Utils::EnumCount<Big> : std::integral_constant<int, 2000> {};
// E must be a scoped enumeration or have a fixed underlying type.
template <class E>
  requires std::is_enum_v<E>
struct EnumCount : std::integral_constant<int, detail::CountNamedValues<E>()> {};

template <class E>
inline constexpr int EnumCountV = EnumCount<E>::value;

}  // namespace Korvane::Utils
