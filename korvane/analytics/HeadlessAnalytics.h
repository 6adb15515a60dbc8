#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "korvane/analytics/AnalyticsEvent.h"
#include "korvane/analytics/IAnalyticsService.h"

namespace Korvane::Core::Analytics {

// The headless stand-in for an analytics back end: it keeps every event and session call it
// receives, for tests and the headless host to read, and logs one line per event
// ("Analytics: sent [Make me Do] Prank Type=Bathroom"). Nothing goes over a network.
// Plugged in behind AppCenterAnalytics with AppCenterAnalytics::SetBackend.
class HeadlessAnalytics : public IAnalyticsService {
 public:
  // How many times each session call arrived.
  struct SessionCalls {
    int autoIntegrate = 0;
    int integrate = 0;
    int open = 0;
    int close = 0;
    int pause = 0;
    int resume = 0;
  };

  void AutoIntegrate() override { ++_sessionCalls.autoIntegrate; }
  void Integrate() override { ++_sessionCalls.integrate; }
  void OpenSession() override { ++_sessionCalls.open; }
  void CloseSession() override { ++_sessionCalls.close; }
  void PauseSession() override { ++_sessionCalls.pause; }
  void ResumeSession() override { ++_sessionCalls.resume; }
  // Keeps the event and logs its line.
  void SendEvent(std::string_view eventName) override;
  void SendEvent(std::string_view eventName, const AnalyticsAttributes& attributes) override;
  // Keeps the profile attribute as text.
  void SetProfileAttribute(std::string_view attributeName, std::int64_t value) override;
  void SetProfileAttribute(std::string_view attributeName, std::string_view value) override;
  // Adds to the numeric profile attribute (absent or not a number counts as 0).
  void IncrementProfileAttribute(std::string_view attributeName, std::int64_t value) override;
  std::string GetVersion() override { return "Headless 1.0"; }
  std::string GetAppKey() override { return {}; }
  bool IsLoggingEnabled() override { return true; }
  void SetLoggingEnabled(bool) override {}

  // The events received, oldest first.
  const std::vector<AnalyticsEvent>& events() const { return _events; }
  const SessionCalls& sessionCalls() const { return _sessionCalls; }
  // The profile attributes, their values as text.
  const std::map<std::string, std::string, std::less<>>& profile() const { return _profile; }
  // Forgets everything received.
  void Clear();

  // The logged line of an event.
  static std::string Describe(const AnalyticsEvent& event);

 private:
  std::vector<AnalyticsEvent> _events;
  SessionCalls _sessionCalls;
  std::map<std::string, std::string, std::less<>> _profile;
};

}  // namespace Korvane::Core::Analytics
