#pragma once
#include <string_view>

#include "engine/core/Component.h"
#include "game/comms/BLEConstants.h"
#include "korvane/utils/SingletonComponent.h"

namespace Korvane::Core::Analytics {
class IAnalyticsService;
}

// The game's analytics: opens and closes the usage session with the app's life (first frame,
// pause, resume, destruction) and sends one fixed event per tracked user action. Each send
// looks the analytics service up in the registry and is skipped when there is none. The
// sends need no instance (AnalyticsManager::SendAlarm() or through instance()).
class AnalyticsManager : public Korvane::Utils::SingletonComponent<AnalyticsManager> {
  DODA_COMPONENT(AnalyticsManager)
 public:
  // Event names and attribute keys: the app's analytics vocabulary.
  static constexpr std::string_view EVENT_CONNECT_TO_HEAD = "Connect To Doda";
  static constexpr std::string_view EVENT_MAKE_ME_SAY = "Make me Say";
  static constexpr std::string_view EVENT_MAKE_ME_SAY_POST = "Make me Say Post Video";
  static constexpr std::string_view EVENT_MAKE_ME_SAY_RECORD = "Make me Say Record";
  static constexpr std::string_view EVENT_MAKE_ME_DO = "Make me Do";
  static constexpr std::string_view EVENT_MODE = "Make me Do Mode";
  static constexpr std::string_view EVENT_ALARM = "Alarm Pressed";
  static constexpr std::string_view EVENT_DO_NOT_PRESS = "Do Not Press Pressed";
  static constexpr std::string_view EVENT_GORBEX_PRESS = "Gorbex Pressed";
  static constexpr std::string_view EVENT_FLING = "Fling";
  static constexpr std::string_view EVENT_PRODUCT_PURCHASE = "Product Purchase Pressed";
  static constexpr std::string_view ATTRIBUTE_SAY_CATEGORY = "Say Category";
  static constexpr std::string_view ATTRIBUTE_PRANK_TYPE = "Prank Type";
  static constexpr std::string_view ATTRIBUTE_MODE_TYPE = "Mode Type";
  static constexpr std::string_view ATTRIBUTE_ITEM = "Item";

  // Kept for callers that prepare the manager; there is nothing to prepare.
  void Init() {}
  // Integrates the service and opens a session.
  void StartSession();
  // Closes the session if one was integrated and is open.
  void CloseSession();

  // The pairing flow found and connected a toy.
  static void SendConnectToHead();
  // A sound-board category or button was used.
  static void SendMakeMeSay(std::string_view sayCatName);
  // A recorded video was posted.
  static void SendMakeMeSayPost();
  // A sound-board recording started.
  static void SendMakeMeSayRecord();
  // A prank was armed, by its mode.
  static void SendMakeMeDo(BLEConstants::Modes mode);
  // A mode (night, party) was started.
  static void SendMode(BLEConstants::Modes mode);
  // The alarm screen opened.
  static void SendAlarm();
  // The Do Not Press button was pressed.
  static void SendDoNotPress();
  // The activity screen opened.
  static void SendGorbexPress();
  // An item was flung in the fling activity.
  static void SendFling(std::string_view flingItemName);
  // A shop button was pressed.
  static void SendProductPurchase();

  // True once a session was first started (never cleared).
  bool sessionIntegrated() const { return m_SessionIntegrated; }
  // True while a session is open.
  bool sessionOpen() const { return m_SessionOpen; }

  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  // The registry's analytics service, asked for on every call; nullptr when none is registered.
  static Korvane::Core::Analytics::IAnalyticsService* GetService();
  static void Send(std::string_view eventName);
  static void Send(std::string_view eventName, std::string_view key, std::string_view value);

  bool m_SessionIntegrated = false;
  bool m_SessionOpen = false;
};
