#pragma once
#include <type_traits>

namespace Korvane::Utils {

// Names an enumeration type as a constructor argument: EnumArray<bool>(EnumType<PrankWhen>{}).
template <class E>
  requires std::is_enum_v<E>
struct EnumType {};

}  // namespace Korvane::Utils
