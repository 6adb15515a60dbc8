#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "hosts/headless/HeadlessHost.h"

namespace fuzz {

// A headless app with the in-process virtual toy on the shipped assets, its data folder given,
// seed 1, fps frames a virtual second, printing nothing. Aborts when the app cannot be set up
// (the harness's fault).
std::unique_ptr<HeadlessHost> MakeHost(const std::filesystem::path& dataDir, int fps = 60);
// Runs script lines on host; aborts on the first that fails (a setup step of the harness).
void RunSetup(HeadlessHost& host, std::initializer_list<std::string> lines);

}  // namespace fuzz
