#pragma once
#include <string>

#include "korvane/analytics/AnalyticsAttributes.h"

namespace Korvane::Core::Analytics {

// One analytics event as sent: its name and attributes.
struct AnalyticsEvent {
  std::string name;
  AnalyticsAttributes attributes;

  bool operator==(const AnalyticsEvent&) const = default;
};

}  // namespace Korvane::Core::Analytics
