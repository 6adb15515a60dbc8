/*
 * Checks ServiceRegistry: registering by interface and id, lookup, refusals, locking and the usage
 * signal. RegisterService makes the object at once while holding a lock; it records the id before
 * making the object and claims the interface after, and the error cases follow from that order.
 * Several of the small classes here write to a shared journal so tests can see which constructors
 * ran. The fixture resets the singleton before and after each test.
 */
#include "korvane/core/ServiceRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <thread>
#include <string>
#include <vector>

#include "tests/korvane/core/LogLines.h"

using Korvane::Core::BaseService;
using Korvane::Core::ServiceRegistration;
using Korvane::Core::ServiceRegistry;

namespace registry_test {

std::vector<std::string> journal;  // constructions and usage updates, in order

class IGreeter {
 public:
  virtual ~IGreeter() = default;
  virtual std::string Greet() = 0;
};

class IScreen {
 public:
  virtual ~IScreen() = default;
};

class IUnused {
 public:
  virtual ~IUnused() = default;
};

class Greeter : public BaseService, public IGreeter {
 public:
  Greeter() { journal.push_back("Greeter made"); }
  std::string Greet() override { return "hello"; }
  // Notes the call and then passes it on, because the base version is what leads to
  // CheckForAgeLock.
  void UpdateUsageStatus() override {
    journal.push_back("Greeter updated");
    BaseService::UpdateUsageStatus();
  }
  void CheckForAgeLock() override {
    BaseService::CheckForAgeLock();
    // Counted through the virtual call made by the base class update, which shows that the update
    // reaches the age check.
    ++ageChecks;
  }
  int ageChecks = 0;
};

class OtherGreeter : public BaseService, public IGreeter {
 public:
  OtherGreeter() { journal.push_back("OtherGreeter made"); }
  std::string Greet() override { return "hi"; }
};

// A screen service: not a BaseService.
class Screen : public IScreen {
 public:
  Screen() { journal.push_back("Screen made"); }
};

// A service whose construction never yields an object.
class Unmakeable : public IUnused {
 public:
  // Declaring this hides the ordinary operator new, so a plain new of this class would not compile
  // and the nothrow form is needed. A noexcept allocation that returns null makes the whole new
  // expression yield null without running a constructor.
  static void* operator new(std::size_t, const std::nothrow_t&) noexcept { return nullptr; }
  static void operator delete(void* p) { ::operator delete(p); }
};

// A service that, while it is made under the registry lock, looks up and registers others.
class Composite : public BaseService, public IScreen {
 public:
  Composite() {
    auto& registry = ServiceRegistry::instance();
    // Null unless IGreeter was registered earlier, so a test registers the greeter first.
    foundGreeter = registry.GetService<IGreeter>();
    // Takes the lock again on the same thread, while the outer registration is still running.
    nested = registry.RegisterService<IUnused, UnusedService>("nested").ok();
  }
  class UnusedService : public IUnused {};
  IGreeter* foundGreeter = nullptr;
  bool nested = false;
};

// A service whose construction waits until the test lets it finish.
class ISlow {
 public:
  virtual ~ISlow() = default;
};
// The two flags form a handshake: the constructor raises the first to say it has begun, then spins
// until the test raises the second. They are global because the registry makes Slow without
// arguments.
std::atomic<bool> slowConstructing{false};
std::atomic<bool> slowRelease{false};
class Slow : public ISlow {
 public:
  Slow() {
    slowConstructing = true;
    while (!slowRelease) std::this_thread::yield();
  }
};

class ServiceRegistryTest : public ::testing::Test {
 protected:
  ~ServiceRegistryTest() override { ServiceRegistry::ResetInstanceForTests(); }

  // Each test starts with an empty registry and journal.
  static ServiceRegistry& FreshRegistry() {
    // Reset comes before instance(), so the reference kept by the fixture names the new registry.
    ServiceRegistry::ResetInstanceForTests();
    journal.clear();
    return ServiceRegistry::instance();
  }

  ServiceRegistry& registry = FreshRegistry();
  LogLines log;
};

using Lines = std::vector<std::string>;

TEST_F(ServiceRegistryTest, RegistersMakesAtOnceAndHandsOutByInterface) {
  ASSERT_TRUE((registry.RegisterService<IGreeter, Greeter>("greeter").ok()));
  EXPECT_EQ(journal, Lines{"Greeter made"});
  EXPECT_EQ(log.lines,
            (Lines{"Register Service : registry_test::Greeter", "Service Created : registry_test::Greeter"}));

  IGreeter* greeter = registry.GetService<IGreeter>();
  ASSERT_NE(greeter, nullptr);
  EXPECT_EQ(greeter->Greet(), "hello");
  EXPECT_EQ(registry.GetService<IGreeter>(), greeter) << "one object per interface";
  EXPECT_EQ(registry.GetService<IScreen>(), nullptr) << "lookup never makes a service";
  EXPECT_EQ(journal, Lines{"Greeter made"});
}

TEST_F(ServiceRegistryTest, TakenIdIsRefusedWithItsMessageAndChangesNothing) {
  ASSERT_TRUE((registry.RegisterService<IGreeter, Greeter>("analytics").ok()));
  log.Clear();
  ServiceRegistration second = registry.RegisterService<IScreen, Screen>("analytics");
  EXPECT_FALSE(second.ok());
  EXPECT_EQ(second.error(), ServiceRegistration::Error::DuplicateServiceId);
  EXPECT_EQ(second.message(), "A service has already been registered with the id: analytics");
  // The request is logged before the id is checked, so a refused registration leaves this one
  // line.
  EXPECT_EQ(log.lines, Lines{"Register Service : registry_test::Screen"});
  EXPECT_EQ(journal, Lines{"Greeter made"}) << "the refused class is never made";
  EXPECT_EQ(registry.GetService<IScreen>(), nullptr);
  EXPECT_NE(registry.GetService<IGreeter>(), nullptr);
  EXPECT_TRUE((registry.RegisterService<IScreen, Screen>("Analytics").ok())) << "ids are matched with their case";
}

TEST_F(ServiceRegistryTest, SecondServiceForAnInterfaceIsMadeButNotHandedOutAndItsIdStaysTaken) {
  ASSERT_TRUE((registry.RegisterService<IGreeter, Greeter>("first").ok()));
  ServiceRegistration second = registry.RegisterService<IGreeter, OtherGreeter>("second");
  // The clash shows only after OtherGreeter has been made, so its constructor ran although the
  // object is not handed out.
  EXPECT_EQ(second.error(), ServiceRegistration::Error::DuplicateInterface);
  EXPECT_EQ(second.message(), "An item with the same key has already been added. Key: registry_test::IGreeter");
  EXPECT_EQ(journal, (Lines{"Greeter made", "OtherGreeter made"}));
  EXPECT_EQ(registry.GetService<IGreeter>()->Greet(), "hello");
  EXPECT_EQ(log.Count("Service Created : registry_test::OtherGreeter"), 0);
  // The id was recorded before the failure and is not released.
  EXPECT_EQ((registry.RegisterService<IScreen, Screen>("second").error()),
            ServiceRegistration::Error::DuplicateServiceId);
}

TEST_F(ServiceRegistryTest, ServiceThatCannotBeMadeLeavesItsIdRecordedWithoutAService) {
  ServiceRegistration r = registry.RegisterService<IUnused, Unmakeable>("unmakeable");
  // Success here does not promise a service: GetService still returns null and the id is used up.
  EXPECT_TRUE(r.ok()) << "not an error for the caller";
  EXPECT_EQ(log.lines, (Lines{"Register Service : registry_test::Unmakeable",
                              "Failed to create service : registry_test::Unmakeable"}));
  EXPECT_EQ(registry.GetService<IUnused>(), nullptr);
  EXPECT_EQ((registry.RegisterService<IScreen, Screen>("unmakeable").error()),
            ServiceRegistration::Error::DuplicateServiceId);
}

// The lock is re-entrant: a std::mutex here would deadlock.
TEST_F(ServiceRegistryTest, ServiceMadeUnderTheLockMayLookUpAndRegisterOthers) {
  ASSERT_TRUE((registry.RegisterService<IGreeter, Greeter>("greeter").ok()));
  ASSERT_TRUE((registry.RegisterService<IScreen, Composite>("composite").ok()));
  auto* composite = dynamic_cast<Composite*>(registry.GetService<IScreen>());
  ASSERT_NE(composite, nullptr);
  EXPECT_EQ(composite->foundGreeter, registry.GetService<IGreeter>());
  EXPECT_TRUE(composite->nested);
  EXPECT_NE(registry.GetService<IUnused>(), nullptr);
}

// Lookup on another thread waits while a service is being made, then finds it.
TEST_F(ServiceRegistryTest, LookupDuringRegistrationWaitsForTheServiceToBeMade) {
  // Set back because globals keep their values if the test runs again in one process.
  slowConstructing = false;
  slowRelease = false;
  std::thread registering([&] { (void)registry.RegisterService<ISlow, Slow>("slow"); });
  while (!slowConstructing) std::this_thread::yield();
  std::atomic<bool> lookedUp{false};
  ISlow* found = nullptr;
  std::thread looking([&] {
    found = registry.GetService<ISlow>();
    lookedUp = true;
  });
  // Gives the lookup time to reach the lock. A slow thread cannot make the next check fail
  // wrongly; it only makes the check weaker.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(lookedUp) << "the lookup waits for the registration's lock";
  // Has to come before the joins, or the constructor would spin forever.
  slowRelease = true;
  registering.join();
  looking.join();
  // A plain pointer, read only after join(), which orders the other thread's write before this
  // read.
  EXPECT_NE(found, nullptr);
}

TEST_F(ServiceRegistryTest, UsageSignalReachesBaseServicesInRegistrationOrderAndNamesTheOthers) {
  // Registered first, so the test also shows that a service which is not a BaseService does not
  // stop the signal from reaching the next one.
  ASSERT_TRUE((registry.RegisterService<IScreen, Screen>("screen").ok()));
  ASSERT_TRUE((registry.RegisterService<IGreeter, Greeter>("greeter").ok()));
  journal.clear();
  log.Clear();
  registry.SignalSystemUsageStatusToServices();
  EXPECT_EQ(log.lines, Lines{"Service is not a Base Service"});
  EXPECT_EQ(journal, Lines{"Greeter updated"});
  auto* greeter = dynamic_cast<Greeter*>(registry.GetService<IGreeter>());
  EXPECT_EQ(greeter->ageChecks, 1) << "the base update checks the age lock";
  EXPECT_FALSE(greeter->IsAgeLocked());
}

}  // namespace registry_test
