#pragma once
#include <map>
#include <string>

#include "engine/devices/IGallery.h"

// The gallery of a browser page: saving a video is downloading it (an <a download> named after
// the album's file name, with the extension of the recording's real type, webm or mp4), reported
// saved once the download has been started; the page keeps the last saved video
// (/gallery/NAME, in the program's file system) for playing back and sharing it. Picking a
// video answers that last saved video, or nothing when none was saved in this page.
class WebGallery : public engine::IGallery {
 public:
  WebGallery();
  ~WebGallery() override;

  // The page's one gallery (nullptr when none).
  static WebGallery* instance();

  void SaveVideoToGallery(const std::string& file, const std::string& album, const std::string& fileName,
                          SaveResult onResult, PathResult onSavedPath) override;
  std::string temporaryCopyPath() const override { return copy_; }
  void DeleteTemporaryCopy() override;
  void PickVideo(const std::string& title, const std::string& mime, PathResult onPicked) override;

  // The page's answer to save `token`: ok, and the saved path or why it failed.
  void Saved(int token, bool ok, const std::string& text);

 private:
  struct Waiting {
    SaveResult onResult;
    PathResult onSavedPath;
  };
  int next_ = 0;
  std::map<int, Waiting> waiting_;
  std::string saved_;
  std::string copy_;
};
