#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetError.h"

namespace engine {

// Reads asset documents: JSON text with its syntax errors reported as asset errors.
class JsonFile {
 public:
  // Parses text; false (with an error naming the line and column) when it is not JSON.
  static bool Parse(std::string_view text, const std::string& file, nlohmann::json& out,
                    std::vector<AssetError>& errors);
  // Reads and parses a file; false (with an error) when it is missing, unreadable or not JSON.
  static bool Read(const std::filesystem::path& path, nlohmann::json& out, std::vector<AssetError>& errors);
};

}  // namespace engine
