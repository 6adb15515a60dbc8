/*
 * Stores finished videos in album folders under a root and keeps one playback copy in a temporary
 * folder. A save runs in full before SaveVideoToGallery returns, but its outcome reaches the
 * callbacks through Later, so with an engine they run in a later host-event phase. An empty error
 * string means success throughout, and saved is empty whenever the save failed.
 */
#include "engine/devices/FolderGallery.h"
#include "engine/platform/PrivateFiles.h"

#include <system_error>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/devices/Devices.h"
#include "engine/devices/IFileChooser.h"

namespace engine {

namespace {

// Runs fn on the main thread in the next host-event phase (at once without an engine).
void Later(std::function<void()> fn) {
  if (Engine* engine = Engine::current()) {
    engine->mainThread().Post(std::move(fn));
  } else {
    fn();
  }
}

// A name that stays inside its folder: no separators, not "." or "..".
bool PlainName(const std::string& name) {
  // A NUL is refused as well, since the system's file calls would end the name there.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

FolderGallery::FolderGallery(std::filesystem::path root, std::filesystem::path temporary)
    : root_(std::move(root)), temporary_(std::move(temporary)) {}

std::filesystem::path FolderGallery::FreeName(const std::filesystem::path& folder, const std::string& fileName) {
  std::filesystem::path name(fileName);
  std::error_code ec;
  auto candidate = folder / name;
  // With "Clip.mp4" and "Clip (2).mp4" present, the loop stops at "Clip (3).mp4". If exists itself
  // fails it returns false, which ends the loop with the current candidate.
  for (int n = 2; std::filesystem::exists(candidate, ec); ++n) {
    candidate = folder / fmt::format("{} ({}){}", name.stem().string(), n, name.extension().string());
  }
  return candidate;
}

void FolderGallery::SaveVideoToGallery(const std::string& file, const std::string& album, const std::string& fileName,
                                       SaveResult onResult, PathResult onSavedPath) {
  std::error_code ec;
  std::string error;
  std::filesystem::path saved;
  if (!PlainName(album) || !PlainName(fileName)) {
    error = fmt::format("bad album or file name '{}/{}'", album, fileName);
  } else if (!std::filesystem::is_regular_file(file, ec)) {
    error = fmt::format("no recording at {}", file);
  } else {
    const auto folder = root_ / album;
    PrivateFiles::MakeFolders(folder, ec);
    saved = FreeName(folder, fileName);
    // Copied under a hidden name and renamed when whole: a full disk leaves no cut-off video in
    // the album.
    const auto partial = folder / ("." + saved.filename().string() + ".part");
    // Clearing away an old partial file uses its own error code, so that the result of MakeFolders
    // in ec survives until the test below.
    std::error_code gone;
    std::filesystem::remove(partial, gone);
    // The steps run left to right and stop at the first failure: folder, copy, rename. The rename
    // returns nothing, so the comma hands its ec to the test.
    if (ec || !std::filesystem::copy_file(file, partial, ec) || (std::filesystem::rename(partial, saved, ec), ec)) {
      // The message needs saved and ec as they are now, so it is built before saved is cleared.
      error = fmt::format("cannot copy {} to {}: {}", file, saved.string(), ec.message());
      std::filesystem::remove(partial, gone);
      saved.clear();
    } else {
      PrivateFiles::MakePrivate(saved, ec);
      if (saved.filename() != fileName) {
        Debug::Log(fmt::format("Gallery: {} is taken, saved as {}", fileName, saved.filename().string()));
      }
    }
  }
  // The playback copy is an extra: if it fails, a warning is logged and the save still counts as a
  // success.
  if (!saved.empty()) {
    PrivateFiles::MakeFolders(temporary_, ec);
    auto copy = temporary_ / saved.filename();
    // copy_file without options fails when the target exists, so an earlier copy of the same name
    // goes first.
    std::filesystem::remove(copy, ec);
    if (std::filesystem::copy_file(saved, copy, ec)) {
      PrivateFiles::MakePrivate(copy, ec);
      temporaryCopy_ = copy.string();
    } else {
      Debug::LogWarning(fmt::format("Gallery: no playback copy at {}: {}", copy.string(), ec.message()));
      temporaryCopy_.clear();
    }
  }
  // The callbacks and strings are held by value and this is not captured, so the call does not
  // depend on the gallery. onResult gets true for a failure and runs before onSavedPath.
  Later([onResult = std::move(onResult), onSavedPath = std::move(onSavedPath), error, saved = saved.string()] {
    if (onResult) onResult(!error.empty(), error);
    if (!saved.empty() && onSavedPath) onSavedPath(saved);
  });
}

void FolderGallery::DeleteTemporaryCopy() {
  if (temporaryCopy_.empty()) return;
  std::error_code ec;
  std::filesystem::remove(temporaryCopy_, ec);
  temporaryCopy_.clear();
}

void FolderGallery::PickVideo(const std::string& title, const std::string& mime, PathResult onPicked) {
  Devices::fileChooser()->Open(title, mime, root_.string(), std::move(onPicked));
}

}  // namespace engine
