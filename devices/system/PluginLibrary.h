#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "devices/system/PluginHost.h"

namespace devices {

// A shared library of the app's own that is loaded only when it is first needed (the desktop
// host, the FFmpeg backends), so that a program that never needs it never maps it or the
// libraries it pulls in. A loaded library stays loaded unless its user closes it (Close) once
// nothing it made is left.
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
    // The loader's handle when Loaded (for Close).
    void* handle = nullptr;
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
  // Closes a library opened by Open (or OpenOffer): the caller holds nothing it made, no thread
  // runs its code and no job of its is queued.
  static void Close(void* handle);

  // What a plugin offers the program (a structure of type Api with its version and size), as
  // loaded and checked by OpenOffer.
  template <class Api>
  struct Offer {
    // The plugin's offer; nullptr when it could not be loaded.
    const Api* api = nullptr;
    Status status = Status::NotFound;
    // The plugin's file (the last one tried when it could not be loaded).
    std::filesystem::path file;
    // The loader's handle when loaded (for Close).
    void* handle = nullptr;
    // Why it could not be loaded (empty when it was).
    std::string error;
  };

  // Opens fileName, calls its entry Api::kEntry with a host of Api's version and checks that the
  // offer it answers with is of the same build.
  template <class Api>
  static Offer<Api> OpenOffer(std::string_view fileName, const std::vector<std::filesystem::path>& folders) {
    Offer<Api> offer;
    Result library = Open(fileName, Api::kEntry, folders);
    offer.status = library.status;
    offer.file = library.file;
    if (!library.ok()) {
      offer.error = library.error;
      return offer;
    }
    static const PluginHost host{Api::kVersion, sizeof(Api)};
    using Entry = const Api* (*)(const PluginHost*);
    const Api* api = reinterpret_cast<Entry>(library.entry)(&host);
    if (!api || api->version != Api::kVersion || api->size != sizeof(Api)) {
      offer.status = Status::IncompatibleVersion;
      offer.error = OtherBuildError(library.file);
      return offer;
    }
    offer.api = api;
    offer.handle = library.handle;
    return offer;
  }

 private:
  static std::string OtherBuildError(const std::filesystem::path& file);
};

}  // namespace devices
