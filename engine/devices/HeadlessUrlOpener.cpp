/*
 * Logs each address and appends it to a list, repeats included, without opening anything.
 */
#include "engine/devices/HeadlessUrlOpener.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"

namespace engine {

void HeadlessUrlOpener::OpenURL(const std::string& url) {
  Debug::Log(fmt::format("Open URL: {}", url));
  opened_.push_back(url);
}

}  // namespace engine
