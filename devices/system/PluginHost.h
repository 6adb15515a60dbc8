#pragma once
#include <cstddef>
#include <string_view>

#include "engine/core/LogType.h"

namespace devices {

// What a program hands a plugin's entry (see PluginLibrary): the version and size of the
// plugin's offer it was built with, so that a plugin from another build refuses, and where the
// plugin's log lines go (the program's console: a plugin carries its own copy of the log).
struct PluginHost {
  int version = 0;
  std::size_t apiSize = 0;
  void (*log)(engine::LogType type, std::string_view message) = nullptr;
};

}  // namespace devices
