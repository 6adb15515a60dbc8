/*
 * Checks the event bus that passes a record to the listeners registered under an event id. The bus
 * keeps an entry for each id that has had a listener, and the results of SendEvent and
 * RemoveListener tell whether that entry exists, not whether anyone was called or removed. A send
 * works on a snapshot, so handlers may change the registrations while it runs. Most tests register
 * handlers that write names into a shared list, send, and compare the list, which shows both who
 * ran and in what order.
 */
#include "game/utils/EventManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "korvane/utils/EnumCount.h"

namespace {

using Calls = std::vector<std::string>;

// A listener object whose handler records its name.
struct Listener {
  std::string name;
  Calls* calls;
  void Handle(const GameEventArgs*) { calls->push_back(name); }
  void Other(const GameEventArgs*) { calls->push_back(name + ".Other"); }
};

class EventManagerTest : public ::testing::Test {
 protected:
  void TearDown() override { EventManager::ResetInstanceForTests(); }
  // Resets before fetching, so the reference belongs to the new instance. It initialises the bus
  // member, and as GoogleTest builds a new fixture for each test, each test gets its own bus.
  static EventManager& FreshBus() {
    EventManager::ResetInstanceForTests();
    return EventManager::instance();
  }

  // Builds a new callback on each call. Removal still works because callbacks compare by object
  // and method, so two results of On(a) are equal.
  GameEventCallback On(Listener& l) { return {&l, &Listener::Handle}; }
  // Clears the list first, so the result shows the handlers of this one send. The return value of
  // SendEvent is dropped; tests that need it call the bus directly.
  Calls Send(GameEventIDs id = GameEventIDs::AlarmOff) {
    calls.clear();
    bus.SendEvent(id);
    return calls;
  }

  // Stays valid as long as nobody resets the singleton during a test. Code that calls
  // EventManager::instance(), as Screen does below, reaches this same bus.
  EventManager& bus = FreshBus();
  Calls calls;
  Listener a{"A", &calls}, b{"B", &calls}, c{"C", &calls}, d{"D", &calls};
};

}  // namespace

TEST_F(EventManagerTest, SendBeforeAnyListenerReturnsFalse) {
  UpdateToyModeArgs args(BLEConstants::Modes::Party);
  EXPECT_FALSE(bus.SendEvent(GameEventIDs::UpdateToyMode, args));
}

TEST_F(EventManagerTest, NullCallbackIsRefusedAndMakesNoEntry) {
  EXPECT_FALSE(bus.AddListener(GameEventIDs::AlarmOff, nullptr));
  // A callback with a method but a null object counts as null too and is refused in the same way.
  EXPECT_FALSE(bus.AddListener(GameEventIDs::AlarmOff, GameEventCallback(static_cast<Listener*>(nullptr), &Listener::Handle)));
  // A refused callback must not leave an empty entry behind; with one, this send would return
  // true.
  EXPECT_FALSE(bus.SendEvent(GameEventIDs::AlarmOff));
  EXPECT_FALSE(bus.RemoveListener(GameEventIDs::AlarmOff, nullptr));
}

// The result depends on the id's entry: removing B, which was never added, gives true under
// AlarmOff because A made an entry there, and false under FTUEOver, which has none. A null
// callback gives false even where an entry exists.
TEST_F(EventManagerTest, RemoveListenerResults) {
  bus.AddListener(GameEventIDs::AlarmOff, On(a));
  struct Case {
    const char* name;
    GameEventIDs id;
    GameEventCallback callback;
    bool expected;
  };
  const Case cases[] = {
      {"never added, id has an entry", GameEventIDs::AlarmOff, On(b), true},
      {"never added, id has no entry", GameEventIDs::FTUEOver, On(b), false},
      {"null, id has an entry", GameEventIDs::AlarmOff, nullptr, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(bus.RemoveListener(c.id, c.callback), c.expected) << c.name;
  }
  EXPECT_EQ(Send(), Calls{"A"}) << "A is still registered";
}

TEST_F(EventManagerTest, RemovedListenerIsNotCalledButTheEntryStays) {
  bus.AddListener(GameEventIDs::AlarmOff, On(a));
  EXPECT_TRUE(bus.RemoveListener(GameEventIDs::AlarmOff, On(a)));
  calls.clear();
  // The entry has no listeners left, yet the send returns true. An id that never had a listener
  // gives false, so the result must not be read as "somebody handled it".
  EXPECT_TRUE(bus.SendEvent(GameEventIDs::AlarmOff));
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(bus.RemoveListener(GameEventIDs::AlarmOff, On(a))) << "the empty entry still exists";
}

TEST_F(EventManagerTest, DuplicatesRunOncePerRegistrationAndRemoveTakesTheLastOne) {
  bus.AddListener(GameEventIDs::AlarmOff, On(a));
  bus.AddListener(GameEventIDs::AlarmOff, On(b));
  bus.AddListener(GameEventIDs::AlarmOff, On(a));
  EXPECT_EQ(Send(), (Calls{"A", "B", "A"}));
  bus.RemoveListener(GameEventIDs::AlarmOff, On(a));
  // Removing the first A instead would have left B, A.
  EXPECT_EQ(Send(), (Calls{"A", "B"})) << "the last equal registration goes";
  bus.RemoveListener(GameEventIDs::AlarmOff, On(a));
  EXPECT_EQ(Send(), Calls{"B"});
}

// In the first send the snapshot is A, B, C. While B runs it removes itself and adds D, but C is
// still called and D is not. The second send takes a new snapshot of the changed list and calls A,
// C, D.
TEST_F(EventManagerTest, SendCallsTheListenersOfItsSnapshot) {
  // B removes itself and adds D while the first send runs.
  GameEventCallback bSelf(&b, "B", [&](const GameEventArgs*) {
    calls.push_back("B");
    // This callback has a different function from the registered one and matches all the same,
    // because the key form is compared by owner and key.
    bus.RemoveListener(GameEventIDs::AlarmOff, GameEventCallback(&b, "B", [](const GameEventArgs*) {}));
    bus.AddListener(GameEventIDs::AlarmOff, On(d));
  });
  bus.AddListener(GameEventIDs::AlarmOff, On(a));
  bus.AddListener(GameEventIDs::AlarmOff, bSelf);
  bus.AddListener(GameEventIDs::AlarmOff, On(c));
  EXPECT_EQ(Send(), (Calls{"A", "B", "C"}));
  EXPECT_EQ(Send(), (Calls{"A", "C", "D"}));
}

TEST_F(EventManagerTest, RemoveAllListenersForgetsEveryId) {
  bus.AddListener(GameEventIDs::AlarmOff, On(a));
  bus.AddListener(GameEventIDs::ShowBottomBar, On(b));
  bus.RemoveAllListeners();
  // Walks the values from 0 up to the count and casts each to an id, so an event added to the enum
  // is covered without changing the test. A false result means that the entries themselves are
  // gone, unlike after RemoveListener, which leaves an empty one.
  for (int id = 0; id < Korvane::Utils::EnumCountV<GameEventIDs>; ++id) {
    EXPECT_FALSE(bus.SendEvent(static_cast<GameEventIDs>(id))) << ToString(static_cast<GameEventIDs>(id));
  }
  EXPECT_TRUE(calls.empty());
}

// The first handler clears the bus while the send is under way. B is still called from the
// snapshot, and the next send finds no entry and returns false.
TEST_F(EventManagerTest, RemoveAllListenersDuringASendFinishesThatSend) {
  bus.AddListener(GameEventIDs::AlarmOff, GameEventCallback(&a, "clear", [&](const GameEventArgs*) {
                    calls.push_back("clear");
                    bus.RemoveAllListeners();
                  }));
  bus.AddListener(GameEventIDs::AlarmOff, On(b));
  EXPECT_EQ(Send(), (Calls{"clear", "B"}));
  EXPECT_FALSE(bus.SendEvent(GameEventIDs::AlarmOff));
}

TEST_F(EventManagerTest, EveryListenerOfASendGetsTheSameRecord) {
  std::vector<const GameEventArgs*> seen;
  std::vector<BLEConstants::Modes> modes;
  auto record = [&](const GameEventArgs* args) {
    seen.push_back(args);
    // The cast relies on the sender passing an UpdateToyModeArgs with this event; the base pointer
    // carries no check of its own.
    modes.push_back(static_cast<const UpdateToyModeArgs*>(args)->mode);
  };
  bus.AddListener(GameEventIDs::UpdateToyMode, GameEventCallback(&a, "1", record));
  bus.AddListener(GameEventIDs::UpdateToyMode, GameEventCallback(&a, "2", record));
  EventManager::UpdateToyModeArgs args(BLEConstants::Modes::Nighttime);
  EXPECT_TRUE(bus.SendEvent(GameEventIDs::UpdateToyMode, args));
  // Compares addresses: both handlers must get the caller's own record, not copies with equal
  // contents.
  EXPECT_EQ(seen, (std::vector<const GameEventArgs*>{&args, &args}));
  EXPECT_EQ(modes, (std::vector<BLEConstants::Modes>{BLEConstants::Modes::Nighttime, BLEConstants::Modes::Nighttime}));
}

// In the method form the object and the method must both match; in the key form the owner and the
// key must. The two forms never match in these cases, even when the key spells the method's name,
// as "Handle" does in the last one.
TEST_F(EventManagerTest, CallbackEquality) {
  auto noop = [](const GameEventArgs*) {};
  struct Case {
    const char* name;
    GameEventCallback left, right;
    bool equal;
  };
  const Case cases[] = {
      {"same method, same object", On(a), On(a), true},
      {"same method, other object", On(a), On(b), false},
      {"other method, same object", On(a), GameEventCallback(&a, &Listener::Other), false},
      {"same key, same owner", GameEventCallback(&a, "k", noop), GameEventCallback(&a, "k", noop), true},
      {"other key, same owner", GameEventCallback(&a, "k", noop), GameEventCallback(&a, "j", noop), false},
      {"same key, other owner", GameEventCallback(&a, "k", noop), GameEventCallback(&b, "k", noop), false},
      {"key form against method form", GameEventCallback(&a, "Handle", noop), On(a), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.left == c.right, c.equal) << c.name;
}

namespace {

// A screen-like component that registers in Awake and never unregisters.
class Screen : public engine::Component {
 public:
  explicit Screen(Calls* calls) : calls_(calls) {}
  // Registers with itself as owner. As the owner is a component, the bus can notice that it has
  // been destroyed and skip it.
  void Awake() override { EventManager::instance().AddListener(GameEventIDs::ShowBottomBar, {this, &Screen::OnShow}); }
  void OnShow(const GameEventArgs*) { calls_->push_back(node().name()); }

 private:
  Calls* calls_;
};

}  // namespace

TEST_F(EventManagerTest, DestroyedOwnerIsSkippedAndDropped) {
  engine::Engine engine;
  engine::Node* kept = engine.CreateNode("Kept");
  kept->AddComponent<Screen>(&calls);
  engine::Node* gone = engine.CreateNode("Gone");
  gone->AddComponent<Screen>(&calls);
  // No frame has run yet, so both components must have registered during AddComponent.
  EXPECT_EQ(Send(GameEventIDs::ShowBottomBar), (Calls{"Kept", "Gone"}));
  engine.Destroy(gone);
  // Runs a frame so that the destruction is carried out before the next send.
  engine.RunFrame();
  EXPECT_EQ(Send(GameEventIDs::ShowBottomBar), Calls{"Kept"});
  // The count is read after the send, which is where the registration of the destroyed owner is
  // skipped. Skipping alone would leave the count at 2.
  EXPECT_EQ(bus.ListenerCount(GameEventIDs::ShowBottomBar), 1u) << "the dead registration was dropped";
}
