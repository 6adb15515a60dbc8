/*
 * Drives PluginLibrary::Open through a table of failing searches, then repeats one of them through
 * FfmpegPlugin::Load. Each result must carry its own status, a null entry and an error text that
 * says what was tried.
 */
#include "devices/system/PluginLibrary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "devices/media_ffmpeg/FfmpegPluginApi.h"
#include "devices/media_ffmpeg/client/FfmpegPlugin.h"
#include "tests/devices/system/TempDir.h"

namespace {

using devices::FfmpegPlugin;
using devices::FfmpegPluginApi;
using devices::PluginLibrary;

// Each way a plugin fails to load, with its status and a reason naming what was tried; the
// FFmpeg plugin of the build tree stands in for a real library.
TEST(PluginLibraryTest, EachWayOfNotLoadingHasItsStatusAndReason) {
  TempDir empty;
  TempDir junk;
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before anything tries to load it.
  std::ofstream(junk.path() / std::string(FfmpegPluginApi::kFileName)) << "not a shared library\n";

  struct Case {
    const char* what;
    std::vector<std::filesystem::path> folders;
    std::string entry;
    PluginLibrary::Status status;
    std::string inError;
  };
  // The third case puts the empty folder first, so the search must go on to the next folder before
  // it reports OpenFailed. The last case needs the real plugin on the search path, or it would end
  // as NotFound.
  const std::vector<Case> cases = {
      {"no folder", {}, std::string(FfmpegPluginApi::kEntry), PluginLibrary::Status::NotFound, "not found"},
      {"not in the folder", {empty.path()}, std::string(FfmpegPluginApi::kEntry), PluginLibrary::Status::NotFound,
       empty.path().string()},
      {"not a library", {empty.path(), junk.path()}, std::string(FfmpegPluginApi::kEntry),
       PluginLibrary::Status::OpenFailed,
       "cannot be loaded"},
      {"no such entry", PluginLibrary::SearchPath(), "doda_no_such_entry", PluginLibrary::Status::NoEntry,
       "doda_no_such_entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PluginLibrary::Result r = PluginLibrary::Open(FfmpegPluginApi::kFileName, c.entry, c.folders);
    EXPECT_EQ(r.status, c.status) << r.error;
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.entry, nullptr);
    EXPECT_NE(r.error.find(c.inError), std::string::npos) << r.error;
  }
  // The client wrapper must pass the loader's status on and leave api null.
  FfmpegPlugin::Loaded loaded = FfmpegPlugin::Load({junk.path()});
  EXPECT_EQ(loaded.status, PluginLibrary::Status::OpenFailed);
  EXPECT_EQ(loaded.api, nullptr);
}

}  // namespace
