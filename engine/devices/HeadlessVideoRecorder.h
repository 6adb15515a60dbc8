#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/devices/IVideoRecorder.h"

namespace engine {

// The recorder of hosts without an encoder: counts what it is given and, when finished, writes
// a small text file in place of the MP4 ("frames=N samples=M first=T last=T end=T", times in
// seconds) and reports it in the next frame. Tests read the file to check what reached it.
class HeadlessVideoRecorderFactory : public IVideoRecorderFactory {
 public:
  // folder: where the recordings go (made when missing; empty: the system's temporary folder).
  explicit HeadlessVideoRecorderFactory(std::filesystem::path folder = {});

  std::unique_ptr<IVideoRecorder> Create(const VideoRecorderSettings& settings,
                                         IVideoRecorder::Finished onFinished) override;
  const std::filesystem::path& folder() const { return folder_; }
  void SetFolder(std::filesystem::path folder) { folder_ = std::move(folder); }

 private:
  std::filesystem::path folder_;
  int made_ = 0;
};

}  // namespace engine
