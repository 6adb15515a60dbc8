#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/devices/IVideoRecorder.h"

// Recordings with the browser's MediaRecorder, filming the camera's and the microphone's
// streams (the app's frames and samples are not used): MP4 where the browser records it, else
// WebM. A finished recording's bytes go into the program's file system under /recordings, with
// the extension of the type the browser chose; one that could not be made, or came out empty,
// is reported with an empty path.
class WebVideoRecorderFactory : public engine::IVideoRecorderFactory {
 public:
  WebVideoRecorderFactory();
  ~WebVideoRecorderFactory() override;

  // The page's one factory (nullptr when none).
  static WebVideoRecorderFactory* instance();

  std::unique_ptr<engine::IVideoRecorder> Create(const engine::VideoRecorderSettings& settings,
                                                 engine::IVideoRecorder::Finished onFinished) override;

  // The page's report that recording `id` is finished (path empty: it failed), with why.
  void Done(int id, const std::string& path, const std::string& why);

 private:
  int next_ = 0;
  std::map<int, engine::IVideoRecorder::Finished> waiting_;
};
