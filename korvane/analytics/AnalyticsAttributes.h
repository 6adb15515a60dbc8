#pragma once
#include <map>
#include <string>

namespace Korvane::Core::Analytics {

// The attributes of an analytics event: text keys to text values.
using AnalyticsAttributes = std::map<std::string, std::string, std::less<>>;

}  // namespace Korvane::Core::Analytics
