#pragma once
#include <memory>
#include <string>
#include <utility>

#include "engine/core/TaskHandle.h"
#include "game/comms/LinkPhase.h"

// One start of the radio and the link it leads to. Everything that belongs to one link lives
// here, so a new start begins from a fresh session instead of resetting fields by hand. The
// link's owner holds the only strong reference: the callbacks it hands the radio are wrapped
// by Guard and run only while their session is the owner's current one, so a late callback of
// an older start (a disconnect, a shutdown completing) does nothing by construction.
class LinkSession {
 public:
  LinkPhase phase = LinkPhase::Initialising;
  // Address of the toy the scan picked (empty before).
  std::string address;
  // The subscribe and the write characteristic were seen on this connection.
  bool foundSubscribe = false;
  bool foundWrite = false;
  // A subscription was started for this connection (it is unsubscribed when the link ends).
  bool subscriptionStarted = false;
  // Requests the toy answers at once, sent since it last sent anything, with the times of the
  // first and the latest of them (unscaled seconds).
  int unansweredRequests = 0;
  double firstUnansweredAt = 0;
  double lastRequestAt = 0;
  // Authentication requests sent on this link and not answered yet: a status nobody asked for
  // (a stray notification) changes nothing.
  int authRequestsPending = 0;
  // This phone asked the toy to accept it on this link: the toy's acceptance may come at any
  // time after that (when its button is pressed), answered or not.
  bool acceptRequested = false;
  // The subscription's wait and the device data asked for on this link: both end with it.
  engine::TaskHandle subscribeTask;
  engine::TaskHandle deviceDataTask;

  // Subscribed, and not lost or dropped since: sends go out only then.
  bool connected() const { return phase == LinkPhase::AwaitingAuth || phase == LinkPhase::Authenticated; }
  // Subscribed at some time, and the radio has not shut down since (what a disconnect goes by).
  bool everSubscribed() const { return connected() || phase == LinkPhase::Closing; }
  // The link was lost or dropped (or the radio shut down after it): it counts as down.
  bool down() const {
    return phase == LinkPhase::Closing || phase == LinkPhase::Abandoned || phase == LinkPhase::Off;
  }

  // fn wrapped so that it runs only while session is its owner's current one.
  template <class F>
  static auto Guard(const std::shared_ptr<LinkSession>& session, F fn) {
    return [weak = std::weak_ptr<LinkSession>(session), fn = std::move(fn)](auto&&... args) {
      if (auto alive = weak.lock()) fn(std::forward<decltype(args)>(args)...);
    };
  }
};
