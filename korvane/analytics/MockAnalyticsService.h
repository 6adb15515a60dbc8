#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "korvane/analytics/IAnalyticsService.h"
#include "korvane/core/BaseService.h"

namespace Korvane::Core::Analytics {

// An analytics service that writes each call to the console log while logging is on
// (off at first). Session calls do nothing. Registered in place of AppCenterAnalytics when a
// build wants to see its events in the log.
class MockAnalyticsService : public BaseService, public IAnalyticsService {
 public:
  // The id this service is registered under.
  static constexpr std::string_view ServiceId() { return "analytics"; }
  static constexpr std::string_view VERSION = "Mock Service 1.0";
  static constexpr std::string_view APP_KEY = "Not Set in Mock Service";

  void AutoIntegrate() override {}
  void Integrate() override {}
  void OpenSession() override {}
  void CloseSession() override {}
  void PauseSession() override {}
  void ResumeSession() override {}
  // Logs "Analytics: event [NAME]"; attributes are not logged.
  void SendEvent(std::string_view eventName) override;
  void SendEvent(std::string_view eventName, const AnalyticsAttributes& attributes) override;
  // Logs "Analytics: SetProfileAttribute [NAME - VALUE]".
  void SetProfileAttribute(std::string_view attributeName, std::int64_t value) override;
  void SetProfileAttribute(std::string_view attributeName, std::string_view value) override;
  // The array forms show the array's type in place of its elements.
  void SetProfileAttribute(std::string_view attributeName, const std::vector<std::int64_t>& values);
  void SetProfileAttribute(std::string_view attributeName, const std::vector<std::string>& values);
  // Logs "Analytics: IncrementProfileAttribute [NAME - VALUE]".
  void IncrementProfileAttribute(std::string_view attributeName, std::int64_t value) override;
  // Logs "Analytics: in app message [NAME]".
  void TriggerInAppMessage(std::string_view eventName);
  void TriggerInAppMessage(std::string_view eventName, const AnalyticsAttributes& attributes);
  std::string GetVersion() override { return std::string(VERSION); }
  std::string GetAppKey() override { return std::string(APP_KEY); }
  bool IsLoggingEnabled() override { return _loggingEnabled; }
  // Logs "Set logging True" or "Set logging False", then keeps the flag.
  void SetLoggingEnabled(bool enable) override;

 private:
  bool _loggingEnabled = false;
};

}  // namespace Korvane::Core::Analytics
