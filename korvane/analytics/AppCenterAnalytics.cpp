/*
 * Forwards analytics calls to a back end held in one pointer shared by all instances of the class.
 * Each forwarding method reads that pointer anew, so a change through SetBackend takes effect from
 * the next call, and a null pointer drops the call. List attributes and in-app messages end here
 * even with a back end set.
 */
#include "korvane/analytics/AppCenterAnalytics.h"

namespace {

// The local static is ready on first use, whatever the order of static initialization; the
// reference lets SetBackend assign through it.
Korvane::Core::Analytics::IAnalyticsService*& Backend() {
  static Korvane::Core::Analytics::IAnalyticsService* backend = nullptr;
  return backend;
}

}  // namespace

// Earlier calls are not replayed: a back end set after OpenSession never hears of that opening.
void AppCenterAnalytics::SetBackend(Korvane::Core::Analytics::IAnalyticsService* backend) { Backend() = backend; }

Korvane::Core::Analytics::IAnalyticsService* AppCenterAnalytics::backend() { return Backend(); }

void AppCenterAnalytics::AutoIntegrate() {
  if (auto* b = Backend()) b->AutoIntegrate();
}

void AppCenterAnalytics::Integrate() {
  if (auto* b = Backend()) b->Integrate();
}

void AppCenterAnalytics::OpenSession() {
  if (auto* b = Backend()) b->OpenSession();
}

void AppCenterAnalytics::CloseSession() {
  if (auto* b = Backend()) b->CloseSession();
}

void AppCenterAnalytics::PauseSession() {
  if (auto* b = Backend()) b->PauseSession();
}

void AppCenterAnalytics::ResumeSession() {
  if (auto* b = Backend()) b->ResumeSession();
}

void AppCenterAnalytics::SendEvent(std::string_view eventName) {
  if (auto* b = Backend()) b->SendEvent(eventName);
}

void AppCenterAnalytics::SendEvent(std::string_view eventName, const AnalyticsAttributes& attributes) {
  if (auto* b = Backend()) b->SendEvent(eventName, attributes);
}

void AppCenterAnalytics::SetProfileAttribute(std::string_view attributeName, std::int64_t value) {
  if (auto* b = Backend()) b->SetProfileAttribute(attributeName, value);
}

void AppCenterAnalytics::SetProfileAttribute(std::string_view attributeName, std::string_view value) {
  if (auto* b = Backend()) b->SetProfileAttribute(attributeName, value);
}

// IAnalyticsService takes one number or one text per attribute, so a list has no call to go to.
void AppCenterAnalytics::SetProfileAttribute(std::string_view, const std::vector<std::int64_t>&) {}

void AppCenterAnalytics::SetProfileAttribute(std::string_view, const std::vector<std::string>&) {}

void AppCenterAnalytics::IncrementProfileAttribute(std::string_view attributeName, std::int64_t value) {
  if (auto* b = Backend()) b->IncrementProfileAttribute(attributeName, value);
}

// The back-end interface declares no in-app message call either.
void AppCenterAnalytics::TriggerInAppMessage(std::string_view) {}

void AppCenterAnalytics::TriggerInAppMessage(std::string_view, const AnalyticsAttributes&) {}
