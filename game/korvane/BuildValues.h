#pragma once
#include <string_view>

// The build's identity, shown on the home screen's (hidden) build line.
struct BuildValues {
  // Short source revision, build date and build time.
  static constexpr std::string_view BUILD_VERSION = "444f9ea8_10/09/2025_14:17:57";
  static constexpr std::string_view BUILD_DATE = "10/09/2025_14:17:57";
};
