/*
 * Builds a headless app from fixed options and runs setup lines on it, ending the process through
 * Fail when either step goes wrong.
 */
#include "fuzz/FuzzHost.h"

#include "fuzz/FuzzSupport.h"

namespace fuzz {

std::unique_ptr<HeadlessHost> MakeHost(const std::filesystem::path& dataDir, int fps) {
  HeadlessOptions options;
  options.headless = true;
  options.seed = 1;
  options.fps = fps;
  options.dataDir = dataDir;
  options.assets = SourceDir() / "assets";
  auto host = std::make_unique<HeadlessHost>(options, NullStream());
  if (!host->error().empty()) Fail("the headless app cannot be set up: " + host->error());
  return host;
}

void RunSetup(HeadlessHost& host, std::initializer_list<std::string> lines) {
  int number = 0;
  for (const auto& line : lines) {
    // Lines are numbered from 1 in list order, and later ones do not run after a failure.
    if (!host.Execute(line, ++number)) Fail("a setup line of the harness failed: " + line);
  }
}

}  // namespace fuzz
