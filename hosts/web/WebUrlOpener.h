#pragma once
#include <string>

#include "engine/devices/IUrlOpener.h"

// Opens web addresses in a new browser tab (without access back to this page).
class WebUrlOpener : public engine::IUrlOpener {
 public:
  void OpenURL(const std::string& url) override;
};
