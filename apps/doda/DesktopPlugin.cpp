// The desktop host's one entry, called by `doda` once it found a display.
#include <string_view>
#include <vector>

#include "hosts/desktop/DesktopHost.h"

extern "C" __attribute__((visibility("default"))) int doda_desktop_main(int argc, const char* const* argv) {
  std::vector<std::string_view> args(argv, argv + argc);
  return DesktopHost::Main(args);
}
