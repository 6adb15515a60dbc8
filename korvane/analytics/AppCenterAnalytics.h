#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "korvane/analytics/IAnalyticsService.h"
#include "korvane/core/BaseService.h"

// The analytics service this app registers under "analytics". It stands where a vendor's
// analytics SDK would be: with no back end plugged in (the app's default) every operation
// returns at once without effect; a host may plug in a back end (the headless twin,
// HeadlessAnalytics) that then receives the session, event and profile calls. No event leaves
// the device. Declared outside the Korvane namespaces, as registry logs name it plainly.
class AppCenterAnalytics : public Korvane::Core::BaseService, public Korvane::Core::Analytics::IAnalyticsService {
 public:
  using AnalyticsAttributes = Korvane::Core::Analytics::AnalyticsAttributes;

  // The id this service is registered under.
  static constexpr std::string_view ServiceId() { return "analytics"; }
  static constexpr std::string_view VERSION = "Mock Service 1.0";
  static constexpr std::string_view APP_KEY = "Not Set in Mock Service";

  // Plugs in where the calls go (nullptr: nowhere). The back end must outlive its use.
  static void SetBackend(Korvane::Core::Analytics::IAnalyticsService* backend);
  // The plugged-in back end, or nullptr.
  static Korvane::Core::Analytics::IAnalyticsService* backend();

  void AutoIntegrate() override;
  void Integrate() override;
  void OpenSession() override;
  void CloseSession() override;
  void PauseSession() override;
  void ResumeSession() override;
  void SendEvent(std::string_view eventName) override;
  void SendEvent(std::string_view eventName, const AnalyticsAttributes& attributes) override;
  void SetProfileAttribute(std::string_view attributeName, std::int64_t value) override;
  void SetProfileAttribute(std::string_view attributeName, std::string_view value) override;
  // Sets a profile attribute holding several numbers; nothing is sent.
  void SetProfileAttribute(std::string_view attributeName, const std::vector<std::int64_t>& values);
  // Sets a profile attribute holding several texts; nothing is sent.
  void SetProfileAttribute(std::string_view attributeName, const std::vector<std::string>& values);
  void IncrementProfileAttribute(std::string_view attributeName, std::int64_t value) override;
  // Asks the back end to show its in-app message for an event; nothing happens here.
  void TriggerInAppMessage(std::string_view eventName);
  void TriggerInAppMessage(std::string_view eventName, const AnalyticsAttributes& attributes);
  // "Mock Service 1.0".
  std::string GetVersion() override { return std::string(VERSION); }
  // "Not Set in Mock Service": the app has no analytics key.
  std::string GetAppKey() override { return std::string(APP_KEY); }
  // Always false: SetLoggingEnabled changes nothing here.
  bool IsLoggingEnabled() override { return _loggingEnabled; }
  void SetLoggingEnabled(bool) override {}

 private:
  bool _loggingEnabled = false;
};
