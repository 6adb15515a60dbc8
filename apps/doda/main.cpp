#include <unistd.h>

#include <iostream>
#include <string_view>
#include <vector>

#include "hosts/headless/HeadlessHost.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  bool headless = false;
  bool help = false;
  for (std::string_view a : args) {
    if (a == "--headless") headless = true;
    if (a == "--help" || a == "-h") help = true;
  }
  if (headless || help) {
    std::ios::sync_with_stdio(false);
    return HeadlessHost::Main(args, std::cin, std::cout, std::cerr, isatty(STDIN_FILENO) != 0);
  }
  std::cerr << "doda: the desktop window is not built yet; run 'doda --headless' (see 'doda --help')\n";
  return HeadlessHost::kFailed;
}
