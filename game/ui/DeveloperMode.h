#pragma once
#include <string_view>

#include "engine/platform/PlayerPrefs.h"

// Developer mode: the home screen shows its button to the toy debug screen (raw packets, the
// toy's own switches) only here, so that a user never meets a developer console as "info".
// On with the hosts' --developer option (for the run) or the stored preference DeveloperMode = 1.
class DeveloperMode {
 public:
  // The preference that keeps developer mode on across runs.
  static constexpr std::string_view kPreference = "DeveloperMode";

  static bool enabled() { return forced_ || engine::PlayerPrefs::GetInt(kPreference, 0) == 1; }
  // --developer: on for this run whatever the preference says.
  static void SetForced(bool on) { forced_ = on; }

 private:
  static inline bool forced_ = false;
};
