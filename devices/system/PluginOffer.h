#pragma once
#include <cstddef>

#include "devices/system/PluginHost.h"

namespace devices {

// Plugin side: the answer of a plugin's entry to the program that loads it.
class PluginOffer {
 public:
  // api when the host was built with Api's version and size, else nullptr.
  template <class Api>
  static const Api* For(const PluginHost* host, const Api& api) {
    if (!host || host->version != Api::kVersion || host->apiSize != sizeof(Api)) return nullptr;
    return &api;
  }
};

}  // namespace devices
