#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetError.h"

namespace engine {

// Reads asset documents: JSON text with its syntax errors reported as asset errors. Every
// document is at most kMaxDepth objects and lists deep, so that the loaders' walks over it stay
// within the stack whatever the file holds.
class JsonFile {
 public:
  // The deepest nesting of objects and lists taken (the shipped assets need under 20).
  static constexpr std::size_t kMaxDepth = 128;

  // Parses text; false (with an error naming the line and column, or the place where it nests
  // too deep) when it is not JSON or nests deeper than kMaxDepth.
  static bool Parse(std::string_view text, const std::string& file, nlohmann::json& out,
                    std::vector<AssetError>& errors);
  // Reads and parses a file; false (with an error) when it is missing, unreadable or not JSON.
  static bool Read(const std::filesystem::path& path, nlohmann::json& out, std::vector<AssetError>& errors);
};

}  // namespace engine
