#include "hosts/headless/LinkLog.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>

#include <fmt/format.h>

#include "game/comms/BLEManager.h"
#include "engine/platform/PrivateFiles.h"

LinkLog::Result LinkLog::Save(const std::filesystem::path& file) {
  Result r;
  if (!BLEManager::HasInstance() || !BLEManager::created) {
    r.error = "the toy link does not exist";
    return r;
  }
  const std::string& text = BLEManager::instance()->LogString;
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    r.error = fmt::format("{} is a folder", file.string());
    return r;
  }
  // The log names the phone's id and the toy: private to the user whatever the umask.
  if (!engine::PrivateFiles::WriteFile(file, text, ec)) {
    r.error = fmt::format("cannot write {} ({})", file.string(), ec.message());
    return r;
  }
  r.ok = true;
  r.lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  return r;
}

std::filesystem::path LinkLog::DefaultFile(const std::filesystem::path& dataDir) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return dataDir / "logs" / fmt::format("toy-link-{}.log", stamp);
}
