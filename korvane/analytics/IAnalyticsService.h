#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "korvane/analytics/AnalyticsAttributes.h"

namespace Korvane::Core::Analytics {

// The usage analytics service, found in the service registry under the id "analytics".
class IAnalyticsService {
 public:
  virtual ~IAnalyticsService() = default;

  // Connects to the analytics back end with the settings it finds itself.
  virtual void AutoIntegrate() = 0;
  // Connects to the analytics back end.
  virtual void Integrate() = 0;
  // Opens a usage session.
  virtual void OpenSession() = 0;
  // Closes the usage session.
  virtual void CloseSession() = 0;
  // Pauses the usage session.
  virtual void PauseSession() = 0;
  // Resumes a paused usage session.
  virtual void ResumeSession() = 0;
  // Sends an event with no attributes.
  virtual void SendEvent(std::string_view eventName) = 0;
  // Sends an event with its attributes.
  virtual void SendEvent(std::string_view eventName, const AnalyticsAttributes& attributes) = 0;
  // Sets a numeric attribute of the user's profile.
  virtual void SetProfileAttribute(std::string_view attributeName, std::int64_t value) = 0;
  // Sets a text attribute of the user's profile.
  virtual void SetProfileAttribute(std::string_view attributeName, std::string_view value) = 0;
  // Adds value to a numeric attribute of the user's profile.
  virtual void IncrementProfileAttribute(std::string_view attributeName, std::int64_t value) = 0;
  // The back end's version text.
  virtual std::string GetVersion() = 0;
  // The application key the back end reports under.
  virtual std::string GetAppKey() = 0;
  // True when the service logs its calls.
  virtual bool IsLoggingEnabled() = 0;
  // Switches the logging of calls on or off.
  virtual void SetLoggingEnabled(bool enable) = 0;
};

}  // namespace Korvane::Core::Analytics
