#pragma once
#include <cstddef>

namespace devices {

// What a program hands a plugin's entry (see PluginLibrary): the version and size of the
// plugin's offer it was built with, so that a plugin from another build refuses. The plugin
// runs on the program's own engine (its log, its registries), so nothing else is handed over.
struct PluginHost {
  int version = 0;
  std::size_t apiSize = 0;
};

}  // namespace devices
