#include "engine/assets/JsonFile.h"

#include <fstream>
#include <iterator>

#include <fmt/format.h>

namespace engine {

bool JsonFile::Parse(std::string_view text, const std::string& file, nlohmann::json& out,
                     std::vector<AssetError>& errors) {
  // nlohmann reports the line and column only through its exception; it stays inside here.
  try {
    out = nlohmann::json::parse(text.begin(), text.end());
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    std::string what = e.what();
    auto at = what.find("] ");
    errors.push_back({file, "", fmt::format("not valid JSON: {}", at == std::string::npos ? what : what.substr(at + 2))});
    return false;
  }
}

bool JsonFile::Read(const std::filesystem::path& path, nlohmann::json& out, std::vector<AssetError>& errors) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors.push_back({path.generic_string(), "", "cannot open the file"});
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Parse(text, path.generic_string(), out, errors);
}

}  // namespace engine
