/*
 * Records analytics traffic in memory: events in order of arrival, session calls as counters and
 * profile attributes as text under their names. Both event forms end in one method that stores and
 * logs, and increments read the stored text back as a number before writing the sum.
 */
#include "korvane/analytics/HeadlessAnalytics.h"

#include <charconv>

#include <fmt/format.h>

#include "engine/core/Debug.h"

namespace Korvane::Core::Analytics {

void HeadlessAnalytics::SendEvent(std::string_view eventName) { SendEvent(eventName, AnalyticsAttributes{}); }

void HeadlessAnalytics::SendEvent(std::string_view eventName, const AnalyticsAttributes& attributes) {
  _events.push_back(AnalyticsEvent{std::string(eventName), attributes});
  // Describes the stored copy, so the log shows what events() will return.
  engine::Debug::Log(Describe(_events.back()));
}

void HeadlessAnalytics::SetProfileAttribute(std::string_view attributeName, std::int64_t value) {
  _profile.insert_or_assign(std::string(attributeName), std::to_string(value));
}

void HeadlessAnalytics::SetProfileAttribute(std::string_view attributeName, std::string_view value) {
  _profile.insert_or_assign(std::string(attributeName), std::string(value));
}

void HeadlessAnalytics::IncrementProfileAttribute(std::string_view attributeName, std::int64_t value) {
  std::int64_t current = 0;
  if (auto it = _profile.find(attributeName); it != _profile.end()) {
    const std::string& text = it->second;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), current);
    // The whole text must be a number: adding 3 to "12" stores "15", but "12a" stops before its
    // end and counts as 0, giving "3".
    if (ec != std::errc() || end != text.data() + text.size()) current = 0;
  }
  SetProfileAttribute(attributeName, current + value);
}

void HeadlessAnalytics::Clear() {
  _events.clear();
  _sessionCalls = {};
  _profile.clear();
}

std::string HeadlessAnalytics::Describe(const AnalyticsEvent& event) {
  std::string line = fmt::format("Analytics: sent [{}]", event.name);
  // A space precedes the first pair and a comma later ones, in key order: "Analytics: sent [Name]
  // A=1, B=2".
  const char* separator = " ";
  for (const auto& [key, value] : event.attributes) {
    line += fmt::format("{}{}={}", separator, key, value);
    separator = ", ";
  }
  return line;
}

}  // namespace Korvane::Core::Analytics
