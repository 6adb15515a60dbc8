/*
 * Turns app lifecycle callbacks and user actions into calls on the registered analytics service.
 * Start, pause, resume and destruction drive one session through two flags, while the static sends
 * touch neither flag and go through the two Send overloads, one for a bare event and one for an
 * event with a single attribute.
 */
#include "game/korvane/AnalyticsManager.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "korvane/analytics/IAnalyticsService.h"
#include "korvane/core/ServiceRegistry.h"

using Korvane::Core::ServiceRegistry;
using Korvane::Core::Analytics::AnalyticsAttributes;
using Korvane::Core::Analytics::IAnalyticsService;

IAnalyticsService* AnalyticsManager::GetService() {
  return ServiceRegistry::instance().GetService<IAnalyticsService>();
}

void AnalyticsManager::Send(std::string_view eventName) {
  if (IAnalyticsService* service = GetService()) service->SendEvent(eventName);
}

void AnalyticsManager::Send(std::string_view eventName, std::string_view key, std::string_view value) {
  IAnalyticsService* service = GetService();
  if (!service) return;
  AnalyticsAttributes attributes;
  // Key and value are copied into the attributes, so the views passed in need only last for this
  // call.
  attributes.emplace(std::string(key), std::string(value));
  service->SendEvent(eventName, attributes);
}

void AnalyticsManager::StartSession() {
  engine::Debug::Log("AnalyticsManager.StartSession() S");
  if (IAnalyticsService* service = GetService()) {
    service->Integrate();
    service->OpenSession();
  }
  // Both flags are set even when no service was found; they follow the app's lifecycle, not the
  // service's presence.
  m_SessionIntegrated = true;
  m_SessionOpen = true;
  engine::Debug::Log("AnalyticsManager.StartSession()");
}

void AnalyticsManager::CloseSession() {
  engine::Debug::Log("AnalyticsManager.StopSession()");
  if (m_SessionIntegrated && m_SessionOpen) {
    if (IAnalyticsService* service = GetService()) service->CloseSession();
  }
  // Only the open flag is cleared: the integrated flag must stay set for a later resume to start a
  // session again, and a destruction after a pause does not close the service twice.
  m_SessionOpen = false;
}

void AnalyticsManager::Start() { StartSession(); }

void AnalyticsManager::OnDestroy() { CloseSession(); }

void AnalyticsManager::OnApplicationPause(bool paused) {
  engine::Debug::Log(fmt::format("AnalyticsManager.OnSuspend({})", paused ? "True" : "False"));
  // A pause or resume that arrives before Start is ignored, which leaves the first session to
  // Start.
  if (!m_SessionIntegrated) return;
  if (paused) {
    if (m_SessionOpen) CloseSession();
  } else if (!m_SessionOpen) {
    StartSession();
  }
}

void AnalyticsManager::SendConnectToHead() { Send(EVENT_CONNECT_TO_HEAD); }

void AnalyticsManager::SendMakeMeSay(std::string_view sayCatName) {
  Send(EVENT_MAKE_ME_SAY, ATTRIBUTE_SAY_CATEGORY, sayCatName);
}

void AnalyticsManager::SendMakeMeSayPost() { Send(EVENT_MAKE_ME_SAY_POST); }

void AnalyticsManager::SendMakeMeSayRecord() { Send(EVENT_MAKE_ME_SAY_RECORD); }

void AnalyticsManager::SendMakeMeDo(BLEConstants::Modes mode) {
  Send(EVENT_MAKE_ME_DO, ATTRIBUTE_PRANK_TYPE, ToString(mode));
}

void AnalyticsManager::SendMode(BLEConstants::Modes mode) { Send(EVENT_MODE, ATTRIBUTE_MODE_TYPE, ToString(mode)); }

void AnalyticsManager::SendAlarm() { Send(EVENT_ALARM); }

void AnalyticsManager::SendDoNotPress() { Send(EVENT_DO_NOT_PRESS); }

void AnalyticsManager::SendGorbexPress() { Send(EVENT_GORBEX_PRESS); }

void AnalyticsManager::SendFling(std::string_view flingItemName) { Send(EVENT_FLING, ATTRIBUTE_ITEM, flingItemName); }

void AnalyticsManager::SendProductPurchase() { Send(EVENT_PRODUCT_PURCHASE); }
