#pragma once
#include <map>
#include <string>

#include "engine/devices/IShareSheet.h"

// Sharing from a browser page: the Web Share API with the file (navigator.share with files,
// where navigator.canShare says the browser takes it). A user who closes the share sheet has
// come back (Shared, as from a phone's chooser); a browser that refuses the share fails
// (Failed); a browser that cannot share files downloads the video instead and says so
// (Unsupported).
class WebShareSheet : public engine::IShareSheet {
 public:
  WebShareSheet();
  ~WebShareSheet() override;

  // The page's one share sheet (nullptr when none).
  static WebShareSheet* instance();

  void Share(const std::string& path, const std::string& mime, const std::string& title, Done done) override;

  // The page's answer to share `token` (0 Shared, 2 Failed, 3 Unsupported), with what happened.
  void Answer(int token, int outcome, const std::string& text);

 private:
  int next_ = 0;
  std::map<int, Done> waiting_;
};
