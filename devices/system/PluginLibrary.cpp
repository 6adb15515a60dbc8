/*
 * Finds a plugin's file in a list of folders, loads it and looks up its entry point. SearchPath
 * gives the usual folders in order of preference, and Open reports each outcome as a status with
 * an error text instead of throwing. On success the caller gets the handle, which Close takes
 * back.
 */
#include "devices/system/PluginLibrary.h"

#include <dlfcn.h>

#include <cstdlib>
#include <system_error>

#include <fmt/format.h>

namespace devices {

std::vector<std::filesystem::path> PluginLibrary::SearchPath() {
  std::vector<std::filesystem::path> folders;
  // A variable set to the empty string counts as unset.
  if (const char* dir = std::getenv(kFolderVariable); dir && *dir) return {dir};
  std::error_code ec;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && program.has_parent_path()) {
    // For /opt/x/bin/app this adds /opt/x/bin, then /opt/x/lib/doda.
    folders.push_back(program.parent_path());
    folders.push_back(program.parent_path().parent_path() / kInstallFolder);
  }
#ifdef DODA_PLUGIN_BUILD_DIR
  folders.emplace_back(DODA_PLUGIN_BUILD_DIR);
#endif
  return folders;
}

PluginLibrary::Result PluginLibrary::Open(std::string_view fileName, std::string_view entry,
                                          const std::vector<std::filesystem::path>& folders) {
  Result result;
  std::error_code ec;
  for (const std::filesystem::path& folder : folders) {
    std::filesystem::path file = folder / fileName;
    // With the error code, a missing file or unreadable folder just moves the search on.
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    result.file = file;
    // Local: a plugin binds to the program's symbols (the program's layers, which it links no
    // copy of), never to another plugin's.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    // The first file found decides: when it fails to load, later folders are not tried, so the
    // error names the file at fault.
    if (!handle) {
      const char* why = dlerror();
      result.status = Status::OpenFailed;
      result.error = fmt::format("{} cannot be loaded: {}", file.string(), why ? why : "unknown error");
      return result;
    }
    // dlsym needs a terminated string, which a string_view does not promise.
    std::string name(entry);
    void* address = dlsym(handle, name.c_str());
    if (!address) {
      dlclose(handle);
      result.status = Status::NoEntry;
      result.error = fmt::format("{} has no entry {}", file.string(), name);
      return result;
    }
    result.status = Status::Loaded;
    result.entry = address;
    result.handle = handle;
    return result;
  }
  std::string searched;
  for (const std::filesystem::path& folder : folders) {
    searched += searched.empty() ? folder.string() : ", " + folder.string();
  }
  result.status = Status::NotFound;
  result.error = fmt::format("{} not found (searched {})", fileName, searched.empty() ? "nowhere" : searched);
  return result;
}

// The loader counts opens, so this undoes one dlopen; the library can be unmapped only when the
// count reaches zero.
void PluginLibrary::Close(void* handle) {
  if (handle) dlclose(handle);
}

std::string PluginLibrary::OtherBuildError(const std::filesystem::path& file) {
  return fmt::format("{} is from another build of the app", file.string());
}

}  // namespace devices
