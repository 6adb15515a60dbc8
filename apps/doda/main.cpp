#include <unistd.h>

#include <iostream>
#include <string_view>
#include <vector>

#include "game/korvane/BuildValues.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/DesktopOptions.h"
#include "hosts/headless/HeadlessHost.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  bool headless = false;
  bool help = false;
  for (std::string_view a : args) {
    if (a == "--headless") headless = true;
    if (a == "--help" || a == "-h") help = true;
    if (a == "--version") {
      // The package's version and the build stamp the home screen and the debug menu show.
      std::cout << "doda " << DODA_VERSION << " (build " << BuildValues::BUILD_VERSION << ")\n";
      return 0;
    }
  }
  if (help && !headless) {
    // Both ways of running: the window first, then the headless host's own usage.
    std::cout << DesktopOptions::Usage() << "\n";
  }
  if (headless || help) {
    std::ios::sync_with_stdio(false);
    return HeadlessHost::Main(args, std::cin, std::cout, std::cerr, isatty(STDIN_FILENO) != 0);
  }
  if (!DesktopHost::HasDisplay()) {
    std::cerr << "doda: no display (DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER are unset); run 'doda --headless'\n";
    return DesktopHost::kFailed;
  }
  return DesktopHost::Main(args);
}
