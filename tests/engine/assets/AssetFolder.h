#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/Resources.h"

// A fresh assets folder for one test, made the Resources root; removed afterwards.
class AssetFolder {
 public:
  AssetFolder() {
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / "doda-assets-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
    root_ = pattern;
    engine::Resources::SetRoot(root_);
  }
  ~AssetFolder() {
    engine::Resources::Clear();
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  AssetFolder(const AssetFolder&) = delete;
  AssetFolder& operator=(const AssetFolder&) = delete;

  const std::filesystem::path& root() const { return root_; }

  // Writes a file under the folder (making its folders).
  void Write(const std::string& relative, const std::string& bytes) const {
    auto path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  // The first bytes of a PNG of that size: signature and IHDR.
  static std::string Png(uint32_t width, uint32_t height) {
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t v : {width, height}) {
      for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xff);
    }
    return b + std::string("\x08\x06\0\0\0", 5);
  }

 private:
  std::filesystem::path root_;
};
