#pragma once
#include <functional>
#include <string>

namespace engine {

// The phone's gallery of videos: albums of saved files and a picker.
class IGallery {
 public:
  // After a save: failed and the error text (empty on success).
  using SaveResult = std::function<void(bool failed, const std::string& error)>;
  // The path of the saved (or picked) file; empty when none.
  using PathResult = std::function<void(const std::string& path)>;

  virtual ~IGallery() = default;
  // Copies a file into an album under `fileName` (a name already taken gets the next free
  // one, so no saved video is overwritten). Both callbacks run on the main thread, the result
  // first.
  virtual void SaveVideoToGallery(const std::string& file, const std::string& album, const std::string& fileName,
                                  SaveResult onResult, PathResult onSavedPath) = 0;
  // A copy of the last saved video for playing it back (empty when none).
  virtual std::string temporaryCopyPath() const = 0;
  // Deletes that copy.
  virtual void DeleteTemporaryCopy() = 0;
  // Lets the user pick a video of type `mime` (through the file chooser); the path (empty:
  // nothing picked) comes later on the main thread.
  virtual void PickVideo(const std::string& title, const std::string& mime, PathResult onPicked) = 0;
};

}  // namespace engine
