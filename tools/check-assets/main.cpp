// check-assets [FOLDER]: loads every scene, prefab, record, sprite and sound under an assets
// folder (default: the repository's assets/) and prints each error as
// "FILE: /json/pointer: what was expected". Exit status 1 when there is any, 2 for a bad folder.
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/assets/Resources.h"
#include "tools/check-assets/RegisterAssetTypes.h"

#ifndef DODA_DEFAULT_ASSETS
#define DODA_DEFAULT_ASSETS "assets"
#endif

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "-h" || std::string(argv[1]) == "--help"))) {
    std::fprintf(stderr, "usage: check-assets [FOLDER]   (default %s)\n", DODA_DEFAULT_ASSETS);
    return 2;
  }
  std::filesystem::path root = argc == 2 ? argv[1] : DODA_DEFAULT_ASSETS;
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) {
    std::fprintf(stderr, "check-assets: %s is not a folder\n", root.string().c_str());
    return 2;
  }
  RegisterAssetTypes();
  engine::Resources::SetRoot(root);
  int checked = 0;
  auto errors = engine::Resources::CheckAll(&checked);
  for (auto& e : errors) std::printf("%s\n", e.ToString().c_str());
  std::printf("check-assets: %d assets in %s, %zu errors\n", checked, root.string().c_str(), errors.size());
  return errors.empty() ? 0 : 1;
}
