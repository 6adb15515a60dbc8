#include <unistd.h>

#include <iostream>
#include <string_view>
#include <vector>

#include "devices/system/PluginLibrary.h"
#include "game/korvane/BuildValues.h"
#include "hosts/desktop/DesktopOptions.h"
#include "hosts/headless/HeadlessHost.h"

namespace {

// The desktop host's exit status when it cannot start.
constexpr int kDesktopFailed = 2;

// Loads the desktop host (doda-desktop.so) and runs it with these arguments.
int RunDesktop(const std::vector<std::string_view>& args) {
  devices::PluginLibrary::Result plugin =
      devices::PluginLibrary::Open("doda-desktop.so", "doda_desktop_main", devices::PluginLibrary::SearchPath());
  if (!plugin.ok()) {
    std::cerr << "doda: the window cannot be opened: " << plugin.error << "; run 'doda --headless'\n";
    return kDesktopFailed;
  }
  std::vector<std::string> owned(args.begin(), args.end());
  std::vector<const char*> argv;
  for (const std::string& a : owned) argv.push_back(a.c_str());
  auto main = reinterpret_cast<int (*)(int, const char* const*)>(plugin.entry);
  return main(static_cast<int>(argv.size()), argv.data());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  bool headless = false;
  bool help = false;
  for (std::string_view a : args) {
    if (a == "--headless") headless = true;
    if (a == "--help" || a == "-h") help = true;
    if (a == "--version") {
      // The program's own version and the commit it was built from (the build stamp the home
      // screen and the debug menu show is a fixed constant, not this program's).
      std::cout << "doda " << BuildValues::VersionLine() << "\n";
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
  if (!DesktopOptions::HasDisplay()) {
    std::cerr << "doda: no display (DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER are unset); run 'doda --headless'\n";
    return kDesktopFailed;
  }
  return RunDesktop(args);
}
