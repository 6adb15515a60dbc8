/*
 * Formats analytics calls as console lines, each checked against the logging flag at the time of
 * the call. Nothing is stored, so calls made while logging is off leave no trace. Forms with lists
 * or attributes pass through the simpler ones, which hold the flag check.
 */
#include "korvane/analytics/MockAnalyticsService.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"

namespace Korvane::Core::Analytics {

void MockAnalyticsService::SendEvent(std::string_view eventName) {
  if (_loggingEnabled) engine::Debug::Log(fmt::format("Analytics: event [{}]", eventName));
}

// Hands over the name alone, so the line is the same with or without attributes.
void MockAnalyticsService::SendEvent(std::string_view eventName, const AnalyticsAttributes&) { SendEvent(eventName); }

void MockAnalyticsService::SetProfileAttribute(std::string_view attributeName, std::int64_t value) {
  if (_loggingEnabled)
    engine::Debug::Log(fmt::format("Analytics: SetProfileAttribute [{} - {}]", attributeName, value));
}

void MockAnalyticsService::SetProfileAttribute(std::string_view attributeName, std::string_view value) {
  if (_loggingEnabled)
    engine::Debug::Log(fmt::format("Analytics: SetProfileAttribute [{} - {}]", attributeName, value));
}

// Reuses the text form, so a list named Scores logs "[Scores - std::vector<std::int64_t>]", and an
// empty list logs the same.
void MockAnalyticsService::SetProfileAttribute(std::string_view attributeName, const std::vector<std::int64_t>&) {
  SetProfileAttribute(attributeName, std::string_view("std::vector<std::int64_t>"));
}

void MockAnalyticsService::SetProfileAttribute(std::string_view attributeName, const std::vector<std::string>&) {
  SetProfileAttribute(attributeName, std::string_view("std::vector<std::string>"));
}

// Logs the amount to add, not a total, as no running value is kept here.
void MockAnalyticsService::IncrementProfileAttribute(std::string_view attributeName, std::int64_t value) {
  if (_loggingEnabled)
    engine::Debug::Log(fmt::format("Analytics: IncrementProfileAttribute [{} - {}]", attributeName, value));
}

void MockAnalyticsService::TriggerInAppMessage(std::string_view eventName) {
  if (_loggingEnabled) engine::Debug::Log(fmt::format("Analytics: in app message [{}]", eventName));
}

void MockAnalyticsService::TriggerInAppMessage(std::string_view eventName, const AnalyticsAttributes&) {
  TriggerInAppMessage(eventName);
}

void MockAnalyticsService::SetLoggingEnabled(bool enable) {
  // Logged without testing the flag, so switching off is also seen in the console.
  engine::Debug::Log(fmt::format("Set logging {}", enable ? "True" : "False"));
  _loggingEnabled = enable;
}

}  // namespace Korvane::Core::Analytics
