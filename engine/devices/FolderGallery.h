#pragma once
#include <filesystem>
#include <string>

#include "engine/devices/IGallery.h"

namespace engine {

// A gallery that is a folder of album folders (on a desktop, the user's videos folder). Saving
// copies the file into root/album, taking the next free name ("Name.mp4", then "Name (2).mp4",
// ...; a copy that fails leaves nothing in the album), and keeps a temporary copy for playback
// in `temporary`. Picking goes through the
// engine's file chooser, opened on the root.
class FolderGallery : public IGallery {
 public:
  FolderGallery(std::filesystem::path root, std::filesystem::path temporary);

  void SaveVideoToGallery(const std::string& file, const std::string& album, const std::string& fileName,
                          SaveResult onResult, PathResult onSavedPath) override;
  std::string temporaryCopyPath() const override { return temporaryCopy_; }
  void DeleteTemporaryCopy() override;
  void PickVideo(const std::string& title, const std::string& mime, PathResult onPicked) override;

  const std::filesystem::path& root() const { return root_; }
  void SetRoot(std::filesystem::path root) { root_ = std::move(root); }
  void SetTemporary(std::filesystem::path temporary) { temporary_ = std::move(temporary); }

  // The first name in `folder` not taken: fileName, then "stem (2)ext", "stem (3)ext", ...
  static std::filesystem::path FreeName(const std::filesystem::path& folder, const std::string& fileName);

 private:
  std::filesystem::path root_;
  std::filesystem::path temporary_;
  std::string temporaryCopy_;
};

}  // namespace engine
