#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace devices {

// A shared library of the app's own that is loaded only when it is first needed (the desktop
// host, the FFmpeg backends), so that a program that never needs it never maps it or the
// libraries it pulls in. A loaded library stays loaded until the process ends: objects it made
// may outlive whoever asked for it.
class PluginLibrary {
 public:
  // The install's folder of plugins, under the prefix (PREFIX/lib/doda).
  static constexpr std::string_view kInstallFolder = "lib/doda";
  // The variable naming the one folder searched instead of the usual ones.
  static constexpr const char* kFolderVariable = "DODA_PLUGIN_DIR";

  enum class Status {
    Loaded,               // the library is loaded and its entry found
    NotFound,             // no folder searched holds the file
    OpenFailed,           // the file is there but the loader refused it (a missing library, say)
    NoEntry,              // the library has no such entry
    IncompatibleVersion,  // the entry answered for another version of the app
  };

  struct Result {
    Status status = Status::NotFound;
    // The entry's address when Loaded.
    void* entry = nullptr;
    // The file opened, or the last one tried.
    std::filesystem::path file;
    // Why it could not be loaded, for a log line (empty when Loaded).
    std::string error;
    bool ok() const { return status == Status::Loaded; }
  };

  // Where plugins are looked for: $DODA_PLUGIN_DIR alone when it is set, else the program's own
  // folder, the install's lib/doda beside its bin folder, then the build tree's folder of plugins.
  static std::vector<std::filesystem::path> SearchPath();
  // Opens the first file named fileName in folders and looks up its C entry point.
  static Result Open(std::string_view fileName, std::string_view entry,
                     const std::vector<std::filesystem::path>& folders);
};

}  // namespace devices
