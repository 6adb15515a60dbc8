/*
 * Drives Bluetooth LE through BlueZ's D-Bus objects: brings one adapter up, reports devices heard,
 * holds at most one link, and subscribes and writes on its characteristics. Requests leave through
 * Call or Send; answers and signals come back in Pump, which the host runs once a frame, and they
 * update the shared device table, link and flags. Results for the app are queued with Post and run
 * at the end of Pump, so app callbacks never run inside a D-Bus handler. Initialize must succeed
 * before a scan or connect is accepted. After the bus or the service goes away, the radio comes up
 * again by itself as long as DeInitialize was not called.
 */
#include "devices/ble_bluez/BluezCentral.h"

#include <fmt/format.h>
#include <sdbus-c++/sdbus-c++.h>
#include <string_view>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "devices/ble_bluez/BluezNames.h"
#include "engine/core/Engine.h"

namespace {

// These short texts go to the error callback; the detailed cause of the same failure is given to
// Note. Failures while reaching the bus or BlueZ instead pass the full explanation to both.
constexpr std::string_view kNotEnabled = "Bluetooth LE Not Enabled";
constexpr std::string_view kPoweredOff = "Bluetooth LE Powered Off";
constexpr std::string_view kWriteFailed = "Failed to write characteristic";
constexpr std::string_view kSubscribeFailed = "Failed to set characteristic notification";

using Properties = std::map<std::string, sdbus::Variant>;
using Interfaces = std::map<std::string, Properties>;
using ManagedObjects = std::map<sdbus::ObjectPath, Interfaces>;

// std::tolower is only defined for values of an unsigned char, so each char is cast first; a
// negative char passed directly would be undefined behaviour.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The same UUID or address, whatever the letter case (BlueZ gives full lower-case UUIDs).
bool Same(std::string_view a, std::string_view b) { return Lower(a) == Lower(b); }

// Reads one property as a T. A missing name, a value of another D-Bus type and a failed read all
// give nullopt, so callers pick the fallback with value_or and one odd property does not abort the
// handling of a whole message.
template <class T>
std::optional<T> Get(const Properties& properties, const char* name) {
  auto it = properties.find(name);
  if (it == properties.end()) return std::nullopt;
  try {
    if (!it->second.containsValueOfType<T>()) return std::nullopt;
    return it->second.get<T>();
  } catch (const sdbus::Error&) {
    return std::nullopt;
  }
}

// Seconds to the whole microseconds sdbus-c++ expects: 0.25 gives 250000. Negative input is raised
// to 0 first, because converting a negative double to an unsigned integer is undefined.
uint64_t Micros(double seconds) { return static_cast<uint64_t>(std::max(0.0, seconds) * 1e6); }

// The socket of a unix:path= bus address (the system bus's own when none is given); empty for
// other kinds of address.
std::string SocketPath(const std::string& address) {
  // The settings' address wins, then the environment variable, then the usual system socket. For
  // example "unix:path=/run/x,guid=ab" gives "/run/x": the prefix is cut off, then everything from
  // the first comma (more keys) or semicolon (another address). RetryBus skips its handshake test
  // when the result is empty.
  std::string a = address;
  if (a.empty()) {
    const char* env = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    a = env && *env ? env : "unix:path=/run/dbus/system_bus_socket";
  }
  constexpr std::string_view kPrefix = "unix:path=";
  if (a.rfind(kPrefix, 0) != 0) return {};
  a = a.substr(kPrefix.size());
  return a.substr(0, a.find_first_of(",;"));
}

// Empty when the bus daemon at path completes the first step of a handshake within the bound,
// else what went wrong. A daemon that is still starting (or one that accepted and never answers)
// would hold a real connection's handshake for its full timeout on the main thread.
std::string Handshake(const std::string& path, int boundMs) {
  // This socket serves only the test and is closed on every path once opened; the real connection
  // is made separately by connection().
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return fmt::format("no socket ({})", std::strerror(errno));
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  std::string failure;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    failure = fmt::format("cannot connect ({})", std::strerror(errno));
  } else {
    // The D-Bus handshake opens with a NUL byte, then the user id as hex of its decimal digits:
    // uid 1000 is sent as 31303030. The NUL is passed as a format argument so that it ends up
    // inside the string and is counted by size().
    const std::string hello = fmt::format("{}AUTH EXTERNAL {}\r\n", '\0', [] {
      std::string hex;
      for (char c : std::to_string(::geteuid())) hex += fmt::format("{:02x}", static_cast<unsigned char>(c));
      return hex;
    }());
    // MSG_NOSIGNAL turns a peer that has already closed into an error return; without it the write
    // would raise SIGPIPE, which by default ends the process.
    if (::send(fd, hello.data(), hello.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(hello.size())) {
      failure = fmt::format("cannot send ({})", std::strerror(errno));
    } else {
      pollfd p{fd, POLLIN, 0};
      char reply[64];
      // Only the wait for the answer is bounded by boundMs. Any bytes at all count as a live
      // daemon: the reply's content is not examined, and a return of 0 from recv means the peer
      // closed.
      if (::poll(&p, 1, boundMs) != 1) {
        failure = fmt::format("no answer within {} ms", boundMs);
      } else if (::recv(fd, reply, sizeof reply, 0) <= 0) {
        failure = "closed without an answer";
      }
    }
  }
  ::close(fd);
  return failure;
}

bool Has(const std::vector<std::string>& flags, std::string_view flag) {
  return std::find(flags.begin(), flags.end(), flag) != flags.end();
}

}  // namespace

// One method call awaiting its answer. The owner tells CancelCalls which group it belongs to, so
// ending a scan or a link drops just the calls made for it.
struct BluezCentral::PendingCall {
  Owner owner;
  sdbus::PendingAsyncCall handle;
};

BluezCentral::BluezCentral(Settings settings) : settings_(std::move(settings)) {
  // Pump swaps these two vectors instead of building new ones, so both keep their capacity and a
  // frame with up to 16 queued callbacks does not have to grow either.
  pending_.reserve(16);
  running_.reserve(16);
}

BluezCentral::~BluezCentral() {
  // The order matters. Calls are cancelled first so that no reply handler can reach this object
  // any more; then match slots and proxies go, since they point into a connection; the connections
  // themselves go last.
  for (auto& [id, call] : calls_) call->handle.cancel();
  calls_.clear();
  matches_.clear();
  retiredSlots_.clear();
  ownerWatch_.reset();
  proxies_.clear();
  retiredProxies_.clear();
  retiredConnections_.clear();
  connection_.reset();
}

double BluezCentral::Clock() {
  // steady_clock does not jump when the wall time is set, so retry times stay right.
  // SecondsToNextDue also relies on it sharing its time base with the D-Bus library's deadlines.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BluezCentral::ScheduleBusRetry() {
  // Doubles the wait up to the maximum; a wait of 0 means start over. With a first wait of 0.5 s
  // and a maximum of 4 s the tries come after 0.5, 1, 2, 4, 4... seconds.
  busRetryWait_ = busRetryWait_ <= 0 ? settings_.busRetryFirst : std::min(busRetryWait_ * 2, settings_.busRetryMax);
  busRetryAt_ = Clock() + busRetryWait_;
}

void BluezCentral::BusLost(const std::string& why) {
  // The connection object stays until the next try to reach the bus (slots and proxies still
  // point into it) but is never read again.
  busLost_ = true;
  // Resetting the wait makes a new outage start at the shortest delay, and clearing the last note
  // lets the same reason be logged again for this outage.
  busRetryWait_ = 0;
  lastRetryNote_.clear();
  ScheduleBusRetry();
  connectionError_ = fmt::format(
      "BlueZ unreachable: the D-Bus connection is gone ({}): is D-Bus running (systemctl status dbus)? "
      "Reconnecting to it",
      why);
  Note(connectionError_);
  // LoseLink queues the disconnect callback before PostError below queues the error, so the app
  // hears that its link ended before it hears why the radio is down.
  if (link_) LoseLink("the bus is gone");
  scanning_ = false;
  onDevice_ = nullptr;
  for (auto& [id, call] : calls_) call->handle.cancel();
  calls_.clear();
  DropMatches();
  devices_.clear();
  // Read before the flags are cleared: the error is posted only if the radio was up or coming up.
  // An idle central that loses the bus logs it and tries again without calling the app's error
  // callback.
  const bool wasUp = initialized_ || initializing_;
  initialized_ = false;
  initializing_ = false;
  if (wasUp) PostError(Error::BusLost, connectionError_);
}

void BluezCentral::NoteRetry(const std::string& why) {
  // Once per reason while the bus is away: the tries themselves come every few tenths of a second.
  if (why == lastRetryNote_) return;
  lastRetryNote_ = why;
  Note(fmt::format("D-Bus: not reconnected yet: {}", why));
}

void BluezCentral::RetryBus() {
  // Everything that points into the old connection is let go before it.
  for (auto& [path, proxy] : proxies_) retiredProxies_.push_back(std::move(proxy));
  // The proxies were moved to the retired list, so the map now holds empty pointers. It is cleared
  // so that Proxy makes new ones on the new connection.
  proxies_.clear();
  DropMatches();
  if (ownerWatch_) retiredSlots_.push_back(std::move(ownerWatch_));
  // The watcher is told that the connection is going before it is retired, and is given the new
  // one in connection(). Whoever polls the old connection can let go of it in between.
  if (connection_ && watcher_) watcher_(nullptr);
  if (connection_) retiredConnections_.push_back(std::move(connection_));
  const std::string path = SocketPath(settings_.busAddress);
  // The bounded test runs before the real connect, so a daemon that is not answering costs a frame
  // about 200 ms at most while waiting for its reply. An address with no socket path is not tested
  // and goes straight to connection().
  if (const std::string failure = path.empty() ? std::string() : Handshake(path, 200); !failure.empty()) {
    NoteRetry(fmt::format("the bus at {}: {}", path, failure));
    ScheduleBusRetry();
    return;
  }
  // connection() refuses to create anything while busLost_ is set, so the flag must be cleared
  // first. If connecting fails, connection() sets it again and schedules the next try itself.
  busLost_ = false;
  if (!connection()) return;  // still away: the next try is scheduled
  busRetryWait_ = 0;
  lastRetryNote_.clear();
  Note("D-Bus is reachable again");
  // The new connection has no matches, devices or adapter state, so the radio start has to run
  // from the beginning; Resume does this only if the app still wants the radio up.
  Resume();
}

sdbus::IConnection* BluezCentral::connection(std::string* error) {
  // Created on first use. After a failure or a loss, busLost_ blocks this branch, so calls in
  // between get the stored error at once, and RetryBus alone decides when to connect again.
  if (!connection_ && !busLost_) {
    try {
      connection_ = settings_.busAddress.empty() ? sdbus::createSystemBusConnection()
                                                 : sdbus::createSessionBusConnectionWithAddress(settings_.busAddress);
      connectionError_.clear();
      // No call of ours (a match added, a handshake) may hold the frame for sd-bus's 25 s.
      connection_->setMethodCallTimeout(Micros(settings_.callTimeout));
      // The owner watch goes on before any request is made, so a BlueZ that starts or stops from
      // here on is noticed even if the radio start fails because the service is absent.
      WatchOwner();
      if (watcher_) watcher_(connection_.get());
    } catch (const sdbus::Error& e) {
      const std::string where = settings_.busAddress.empty() ? "the system bus" : "the bus " + settings_.busAddress;
      connectionError_ = fmt::format(
          "BlueZ unreachable: cannot connect to {} ({}): is D-Bus running (systemctl status dbus)? The bluetooth "
          "service also needs it (systemctl start bluetooth)",
          where, e.getMessage());
      connection_.reset();
      // A first connect that fails is treated like a lost bus, which hands the work to the retry
      // timer in Pump. This also covers an app started before D-Bus is running.
      busLost_ = true;
      NoteRetry(connectionError_);
      ScheduleBusRetry();
    }
  }
  if (busLost_) {
    if (error) *error = connectionError_;
    return nullptr;
  }
  return connection_.get();
}

void BluezCentral::WatchOwner() {
  try {
    // The signal comes from the bus daemon itself, so it still arrives when BlueZ is not running.
    // The arg0 filter limits it to BlueZ's name.
    auto slot = connection_->addMatch(
        fmt::format("type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
                    "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='{}'",
                    bluez::kBus),
        [this](sdbus::Message& m) { OnOwnerChanged(m); });
    // Kept apart from matches_ because DropMatches runs whenever the radio goes down, and this
    // watch must outlive that to see the service return. The slot's own deleter moves into the
    // shared_ptr, which removes the match when released.
    ownerWatch_ = std::shared_ptr<void>(slot.release(), slot.get_deleter());
  } catch (const sdbus::Error& e) {
    Note(fmt::format("D-Bus: cannot watch {}: {}", bluez::kBus, e.getMessage()));
  }
}

void BluezCentral::OnOwnerChanged(sdbus::Message& message) {
  std::string name;
  std::string oldOwner;
  std::string newOwner;
  message >> name >> oldOwner >> newOwner;
  if (name != bluez::kBus) return;
  // A new owner with an old one is a restart seen as one signal: first gone, then back.
  if (!oldOwner.empty()) ServiceGone(newOwner.empty() ? "its name was released" : "its name changed owner");
  if (!newOwner.empty()) {
    serviceAway_ = false;
    Note(fmt::format("{} is on the bus", bluez::kBus));
    Resume();
  }
}

void BluezCentral::ServiceGone(const std::string& why) {
  // Unlike BusLost, the connection and the owner watch stay in use here; only what belonged to the
  // departed service is dropped. No retry timer is needed, since the name's return arrives as a
  // signal.
  serviceAway_ = true;
  const bool wasUp = initialized_ || initializing_;
  Note(fmt::format("BlueZ left the bus ({})", why));
  if (link_) LoseLink("BlueZ left the bus");
  scanning_ = false;
  onDevice_ = nullptr;
  // Cancelled calls never reach their reply handlers, so the one error posted below stands for all
  // of them instead of one error for each call.
  for (auto& [id, call] : calls_) call->handle.cancel();
  calls_.clear();
  DropMatches();
  // Proxies name the service, not its owner, but nothing of the old one is kept.
  for (auto& [path, proxy] : proxies_) retiredProxies_.push_back(std::move(proxy));
  proxies_.clear();
  devices_.clear();
  initialized_ = false;
  initializing_ = false;
  if (wasUp) {
    PostError(Error::ServiceUnavailable,
              Explain("the radio", bluez::kErrorServiceUnknown, "", settings_.callTimeout));
  }
}

void BluezCentral::Resume() {
  // Does nothing unless the app asked for the radio and it is neither up nor starting. That makes
  // it fit to call after any recovery, and keeps it from undoing a DeInitialize.
  if (!wantUp_ || initialized_ || initializing_ || busLost_ || !connection_) return;
  Note("bringing the radio up again");
  StartInit();
}

engine::IBLECentral::Condition BluezCentral::condition() const {
  // The bus is checked first because serviceAway_ may still be set from before the bus was lost,
  // and the service cannot come back until the bus does.
  if (busLost_) return {Error::BusLost, "Reconnecting to the bus...", ScanNeed::Nothing};
  if (serviceAway_) return {Error::ServiceUnavailable, "Waiting for the Bluetooth service...", ScanNeed::Nothing};
  return {};
}

int BluezCentral::pollFd() const {
  // Returns -1 when there is nothing to poll; poll() ignores a negative descriptor. A lost
  // connection object may still exist, so both conditions are needed.
  if (!connection_ || busLost_) return -1;
  try {
    return connection_->getEventLoopPollData().fd;
  } catch (const sdbus::Error&) {
    return -1;
  }
}

short BluezCentral::pollEvents() const {
  if (!connection_ || busLost_) return 0;
  try {
    return connection_->getEventLoopPollData().events;
  } catch (const sdbus::Error&) {
    return 0;
  }
}

double BluezCentral::SecondsToNextDue() const {
  // How long the host may sleep. Callbacks still queued mean no wait at all, and a lost bus means
  // waiting until the next retry. Infinity means that only activity on the descriptor can bring
  // work.
  if (!pending_.empty()) return 0;
  if (busLost_) return std::max(0.0, busRetryAt_ - Clock());
  if (!connection_) return std::numeric_limits<double>::infinity();
  try {
    const uint64_t at = connection_->getEventLoopPollData().timeout_usec;
    // sd-bus reports UINT64_MAX for "no deadline". Otherwise the value is an absolute time in
    // microseconds: 5250000 with Clock() at 5.0 gives 0.25 s, and a deadline already past gives 0.
    if (at == std::numeric_limits<uint64_t>::max()) return std::numeric_limits<double>::infinity();
    // The library's deadline is on CLOCK_MONOTONIC, as Clock() is.
    return std::max(0.0, static_cast<double>(at) / 1e6 - Clock());
  } catch (const sdbus::Error&) {
    return 0;
  }
}

int BluezCentral::pendingCalls() const {
  int n = 0;
  for (const auto& [id, call] : calls_) n += call->handle.isPending() ? 1 : 0;
  return n;
}

void BluezCentral::InstallPump(engine::Engine& engine) {
  // The hook that was installed before is kept and run first, so several users can share
  // hostEvents. The lambda holds a plain pointer to this object, which must therefore outlive the
  // engine's use of the hook.
  auto previous = std::move(engine.hooks().hostEvents);
  engine.hooks().hostEvents = [this, previous = std::move(previous)] {
    if (previous) previous();
    Pump();
  };
}

void BluezCentral::Post(std::function<void()> fn) { pending_.push_back(std::move(fn)); }

void BluezCentral::PostError(Error error, std::string text) {
  Post([this, error, text = std::move(text)] {
    // onError_ is read when the callback runs, not when it was queued, so the handler from the
    // newest Initialize gets the error. The copy keeps the function alive if the callback itself
    // calls Initialize and replaces onError_.
    if (auto cb = onError_) cb(error, text);
  });
}

void BluezCentral::Note(std::string_view text) {
  if (log_) log_(text);
}

void BluezCentral::Log(const std::string& text) { Note(text); }

void BluezCentral::Pump() {
  // Things retired during an earlier Pump are destroyed here, outside their own handlers: a match
  // handler may end up in DropMatches, and freeing its slot there would destroy the function being
  // run. Connections go last because proxies and slots point into them.
  retiredProxies_.clear();
  retiredSlots_.clear();
  retiredConnections_.clear();
  if (busLost_ && Clock() >= busRetryAt_) RetryBus();
  if (connection_ && !busLost_) {
    // Bounded, so that a flood of signals cannot hold the frame forever.
    for (int i = 0; i < 256; ++i) {
      try {
        // False means nothing is left to process. A D-Bus error here means that the connection
        // itself failed, so the loop ends in BusLost; other exceptions come from handling one
        // message and are only logged.
        if (!connection_->processPendingRequest()) break;
      } catch (const sdbus::Error& e) {
        BusLost(e.getMessage());
        break;
      } catch (const std::exception& e) {
        Note(fmt::format("D-Bus: {}", e.what()));
      }
    }
  }
  // Callbacks may queue more (a connect from a scan result fails at once): run until none is left.
  for (int round = 0; round < 8 && !pending_.empty(); ++round) {
    running_.swap(pending_);
    for (auto& fn : running_) fn();
    running_.clear();
  }
}

sdbus::IProxy& BluezCentral::Proxy(const std::string& path) {
  // One proxy per object path, made on first use. The connection must exist; Call and Send check
  // that before coming here. The reference is good until the proxies are retired and the next Pump
  // frees them.
  auto& proxy = proxies_[path];
  if (!proxy) proxy = sdbus::createProxy(*connection_, std::string(bluez::kBus), path);
  return *proxy;
}

void BluezCentral::Call(Owner owner, const std::string& path, const char* interface, const char* method,
                        const std::function<void(sdbus::MethodCall&)>& args, double timeout, ReplyFn onReply) {
  // Without a bus the handler runs before Call returns, with a null reply and the disconnected
  // error. Callers must have their state in order before calling, since that handler may already
  // end the link.
  if (!connection_ || busLost_) {
    sdbus::Error error(std::string(bluez::kErrorDisconnected), "no bus connection");
    if (onReply) onReply(nullptr, &error);
    return;
  }
  const uint64_t id = nextCall_++;
  // Shortens the interface for the log: "org.bluez.Adapter1" with "StartDiscovery" becomes
  // "Adapter1.StartDiscovery". A name without a dot stays whole, because npos + 1 wraps to 0.
  const std::string what = fmt::format("{}.{}", std::string_view(interface).substr(std::string_view(interface).rfind('.') + 1), method);
  try {
    auto& proxy = Proxy(path);
    auto call = proxy.createMethodCall(interface, method);
    // The argument writer runs right here and is not kept, so it may capture the caller's locals
    // by reference.
    if (args) args(call);
    auto handler = [this, id, onReply = std::move(onReply)](sdbus::MethodReply& reply, const sdbus::Error* error) {
      // The entry is removed before onReply runs, so the handler can start or cancel calls of the
      // same owner without touching its own finished one.
      if (calls_.erase(id) == 0) return;  // cancelled
      try {
        // Exactly one of the two pointers is set. Handlers test the error first and may read the
        // reply only when it is null.
        if (onReply) onReply(error ? nullptr : &reply, error);
      } catch (const sdbus::Error& e) {
        Note(fmt::format("D-Bus: bad answer: {}: {}", e.getName(), e.getMessage()));
      }
    };
    auto pending = proxy.callMethod(call, std::move(handler), Micros(timeout));
    calls_.emplace(id, std::make_unique<PendingCall>(PendingCall{owner, std::move(pending)}));
  } catch (const sdbus::Error& e) {
    Note(fmt::format("{} could not be sent: {}", what, e.getMessage()));
    sdbus::Error error(e.getName(), e.getMessage());
    if (onReply) Post([onReply, error] { onReply(nullptr, &error); });
  }
}

void BluezCentral::Send(const std::string& path, const char* interface, const char* method,
                        const std::function<void(sdbus::MethodCall&)>& args) {
  if (!connection_ || busLost_) return;
  try {
    auto& proxy = Proxy(path);
    auto call = proxy.createMethodCall(interface, method);
    if (args) args(call);
    // For requests whose outcome does not matter, such as stopping or disconnecting during
    // teardown. Nothing is entered in calls_, so CancelCalls cannot take them back and no answer
    // is waited for.
    call.dontExpectReply();
    proxy.callMethod(call);
  } catch (const sdbus::Error& e) {
    Note(fmt::format("{}.{} could not be sent: {}", interface, method, e.getMessage()));
  }
}

void BluezCentral::CancelCalls(Owner owner) {
  for (auto it = calls_.begin(); it != calls_.end();) {
    if (it->second->owner == owner) {
      it->second->handle.cancel();
      // erase returns the next entry, which is why the loop advances itself only in the other
      // branch.
      it = calls_.erase(it);
    } else {
      ++it;
    }
  }
}

void BluezCentral::DropMatches() {
  // Slots are retired instead of freed because this is reached from inside match handlers, for
  // example when an adapter's removal signal leads to RadioOff.
  for (auto& slot : matches_) retiredSlots_.push_back(std::move(slot));
  matches_.clear();
}

std::string BluezCentral::Explain(std::string_view call, const std::string& errorName, const std::string& errorMessage,
                                  double timeout) {
  // Turns a D-Bus error into a text with a remedy the user can try. The timeout is used only in
  // the "did not answer" text, where {:g} prints 25.0 as 25.
  if (errorName == bluez::kErrorServiceUnknown || errorName == bluez::kErrorNameHasNoOwner) {
    return fmt::format(
        "BlueZ is not running: nobody owns {} on the system bus ({}): start the bluetooth service "
        "(sudo systemctl start bluetooth)",
        bluez::kBus, call);
  }
  if (errorName == bluez::kErrorAccessDenied) {
    return fmt::format(
        "BlueZ refused {} ({}): this user may not use Bluetooth: add it to the bluetooth group "
        "(sudo adduser $USER bluetooth) and log in again",
        call, errorMessage);
  }
  if (errorName == bluez::kErrorNoReply || errorName == bluez::kErrorTimeout) {
    return fmt::format("BlueZ did not answer {} within {:g} s: is the bluetooth service stuck "
                       "(sudo systemctl restart bluetooth)?",
                       call, timeout);
  }
  return fmt::format("BlueZ: {} failed: {}: {}", call, errorName, errorMessage);
}

engine::IBLECentral::Error BluezCentral::Classify(const std::string& errorName) {
  // Sorts the D-Bus names into the kinds the app distinguishes. An unlisted name becomes
  // OperationFailed, so a new kind of BlueZ error is still reported.
  if (errorName == bluez::kErrorServiceUnknown || errorName == bluez::kErrorNameHasNoOwner) {
    return Error::ServiceUnavailable;
  }
  if (errorName == bluez::kErrorAccessDenied || errorName == bluez::kErrorNotPermitted) return Error::Refused;
  if (errorName == bluez::kErrorNoReply || errorName == bluez::kErrorTimeout) return Error::Timeout;
  if (errorName == bluez::kErrorDisconnected) return Error::BusLost;
  return Error::OperationFailed;
}

// --- Radio ---------------------------------------------------------------------------------------

void BluezCentral::Initialize(bool, bool, std::function<void()> onSuccess, ErrorCallback onError) {
  onError_ = std::move(onError);
  wantUp_ = true;
  // Kept for the whole time the radio is wanted, not just for this start: the success callback
  // runs again each time Resume brings the radio back, so it must bear being called more than
  // once.
  resume_ = onSuccess;
  std::string error;
  if (!connection(&error)) {
    // The bus is tried again in Pump; once it and BlueZ are back the radio comes up by itself.
    Note(error);
    PostError(Error::BusLost, error);
    return;
  }
  if (initialized_) {
    // A second start while up: the radio stays as it is.
    if (onSuccess) Post(std::move(onSuccess));
    return;
  }
  if (initializing_) return;  // the start under way ends with the newest success callback
  StartInit();
}

void BluezCentral::StartInit() {
  initializing_ = true;
  try {
    // The match is added before the object list is requested. The other way round, an object
    // appearing between the list and the match would be missed.
    auto slot = connection_->addMatch(
        fmt::format("type='signal',sender='{}',path='/',interface='{}'", bluez::kBus, bluez::kObjectManager),
        [this](sdbus::Message& m) { OnObjectManagerSignal(m); });
    matches_.emplace_back(slot.release(), slot.get_deleter());
  } catch (const sdbus::Error& e) {
    initializing_ = false;
    std::string text = Explain("AddMatch", e.getName(), e.getMessage(), settings_.callTimeout);
    Note(text);
    PostError(Classify(e.getName()), std::move(text));
    return;
  }
  Call(Owner::Radio, "/", bluez::kObjectManager, "GetManagedObjects", {}, settings_.callTimeout,
       [this](sdbus::MethodReply* reply, const sdbus::Error* error) {
         initializing_ = false;
         if (error) {
           DropMatches();
           // Not on the bus yet: the watch on its name brings the radio up when it arrives.
           if (error->getName() == bluez::kErrorServiceUnknown || error->getName() == bluez::kErrorNameHasNoOwner) {
             serviceAway_ = true;
           }
           std::string text = Explain("ObjectManager.GetManagedObjects", error->getName(), error->getMessage(),
                                      settings_.callTimeout);
           Note(text);
           PostError(Classify(error->getName()), std::move(text));
           return;
         }
         serviceAway_ = false;
         // Passes resume_ as it is when the answer arrives rather than a copy taken at the start,
         // which is how a second Initialize during the start gets its own callback called.
         OnManagedObjects(*reply, resume_);
       });
}

void BluezCentral::OnManagedObjects(sdbus::MethodReply& reply, std::function<void()> onSuccess) {
  ManagedObjects objects;
  reply >> objects;
  std::vector<std::pair<std::string, bool>> adapters;
  // The list is a complete snapshot, so the device table is rebuilt from it. These devices are
  // only known, not necessarily near; a scan reports them once Seen is called for them.
  devices_.clear();
  for (const auto& [path, interfaces] : objects) {
    if (auto a = interfaces.find(std::string(bluez::kAdapter)); a != interfaces.end()) {
      adapters.emplace_back(path, Get<bool>(a->second, "Powered").value_or(false));
    }
    if (auto d = interfaces.find(std::string(bluez::kDevice)); d != interfaces.end()) {
      Device device;
      device.address = Get<std::string>(d->second, "Address").value_or("");
      device.name = Get<std::string>(d->second, "Name").value_or("");
      device.adapter = Get<sdbus::ObjectPath>(d->second, "Adapter").value_or(sdbus::ObjectPath());
      device.connected = Get<bool>(d->second, "Connected").value_or(false);
      device.servicesResolved = Get<bool>(d->second, "ServicesResolved").value_or(false);
      devices_[path] = std::move(device);
    }
  }
  std::optional<std::pair<std::string, bool>> chosen;
  for (const auto& adapter : adapters) {
    const std::string name = adapter.first.substr(adapter.first.rfind('/') + 1);
    // A configured adapter must match by short name ("hci1") or full path, with no fallback.
    // Otherwise the first powered one wins, or the first of all if none is: with hci0 off and hci1
    // and hci2 on, hci0 is taken, replaced by hci1, and hci2 changes nothing.
    if (!settings_.adapter.empty()) {
      if (name == settings_.adapter || adapter.first == settings_.adapter) chosen = adapter;
    } else if (!chosen || (adapter.second && !chosen->second)) {
      chosen = adapter;
    }
  }
  if (!chosen) {
    DropMatches();
    std::string have;
    for (const auto& adapter : adapters) have += (have.empty() ? "" : ", ") + adapter.first;
    Note(settings_.adapter.empty() ? "BlueZ has no Bluetooth adapter"
                                   : fmt::format("BlueZ has no adapter {} (adapters: {})", settings_.adapter,
                                                 have.empty() ? "none" : have));
    PostError(Error::AdapterMissing, std::string(kNotEnabled));
    return;
  }
  // Stored before the power check, so that SetPowered can address this adapter even though the
  // start ends with AdapterOff.
  adapterPath_ = chosen->first;
  if (!chosen->second) {
    DropMatches();
    Note(fmt::format("adapter {} is not powered (bluetoothctl power on)", adapterPath_));
    PostError(Error::AdapterOff, std::string(kPoweredOff));
    return;
  }
  try {
    // BlueZ places devices, services and characteristics below their adapter's path, so
    // path_namespace covers them all with one match and leaves out other adapters.
    auto slot = connection_->addMatch(
        fmt::format("type='signal',sender='{}',interface='{}',member='PropertiesChanged',path_namespace='{}'",
                    bluez::kBus, bluez::kProperties, adapterPath_),
        [this](sdbus::Message& m) { OnPropertiesChanged(m); });
    matches_.emplace_back(slot.release(), slot.get_deleter());
  } catch (const sdbus::Error& e) {
    DropMatches();
    std::string text = Explain("AddMatch", e.getName(), e.getMessage(), settings_.callTimeout);
    Note(text);
    PostError(Classify(e.getName()), std::move(text));
    return;
  }
  initialized_ = true;
  Note(fmt::format("using adapter {}", adapterPath_));
  if (onSuccess) Post(std::move(onSuccess));
}

void BluezCentral::RadioOff(Error error, std::string text) {
  // The link is ended first so that its disconnect callback is queued ahead of the error. wantUp_
  // is left alone, so a later return of the service or the bus can still start the radio.
  if (link_) LoseLink(error == Error::AdapterOff ? "adapter powered off" : "adapter gone");
  if (scanning_) {
    scanning_ = false;
    onDevice_ = nullptr;
    CancelCalls(Owner::Scan);
  }
  initialized_ = false;
  DropMatches();
  CancelCalls(Owner::Radio);
  PostError(error, std::move(text));
}

void BluezCentral::DeInitialize(std::function<void()> onDone) {
  // Cleared first, so that a returning bus or service no longer starts the radio.
  wantUp_ = false;
  resume_ = nullptr;
  StopScan();
  if (link_) {
    // Copied out because EndLinkQuietly destroys the link. Its calls are cancelled before the stop
    // requests go out, and the app's disconnect callback is not called, since the app asked for
    // this end itself.
    const std::string path = link_->path;
    const bool notify = link_->notify;
    std::vector<Characteristic> chars = link_->characteristics;
    EndLinkQuietly();
    for (const auto& c : chars) {
      if (notify && (Has(c.flags, "notify") || Has(c.flags, "indicate"))) Send(c.path, bluez::kCharacteristic, "StopNotify");
    }
    Send(path, bluez::kDevice, "Disconnect");
  }
  CancelCalls(Owner::Scan);
  CancelCalls(Owner::Radio);
  DropMatches();
  for (auto& [path, proxy] : proxies_) retiredProxies_.push_back(std::move(proxy));
  proxies_.clear();
  initialized_ = false;
  initializing_ = false;
  devices_.clear();
  // Queued like the other results, so Pump must run once more for it to be delivered. The bus
  // connection and its owner watch stay open for a later Initialize.
  if (onDone) Post(std::move(onDone));
}

void BluezCentral::SetPowered(bool on) {
  if (adapterPath_.empty() || !connection_) {
    Note("bluetooth: no adapter chosen yet");
    return;
  }
  // Properties.Set takes the interface, the property name and a variant, in that order. The
  // radio's state is not changed here: a power-off takes effect when the PropertiesChanged signal
  // arrives.
  Call(Owner::Radio, adapterPath_, bluez::kProperties, "Set",
       [on](sdbus::MethodCall& call) { call << std::string(bluez::kAdapter) << std::string("Powered") << sdbus::Variant(on); },
       settings_.callTimeout, [this, on](sdbus::MethodReply*, const sdbus::Error* error) {
         if (error) Note(Explain(on ? "Powered on" : "Powered off", error->getName(), error->getMessage(), settings_.callTimeout));
       });
}

// --- Signals -------------------------------------------------------------------------------------

void BluezCentral::OnObjectManagerSignal(sdbus::Message& message) {
  const std::string member = message.getMemberName();
  sdbus::ObjectPath path;
  if (member == "InterfacesAdded") {
    Interfaces interfaces;
    message >> path >> interfaces;
    if (auto a = interfaces.find(std::string(bluez::kAdapter)); a != interfaces.end() && path == adapterPath_) {
      Note(fmt::format("adapter {} is back", adapterPath_));
    }
    auto d = interfaces.find(std::string(bluez::kDevice));
    if (d == interfaces.end()) return;
    Device& device = devices_[path];
    // The signal can also concern a device already in the table, so a missing address, name or
    // adapter keeps its stored value; the two connection flags fall back to false.
    device.address = Get<std::string>(d->second, "Address").value_or(device.address);
    device.name = Get<std::string>(d->second, "Name").value_or(device.name);
    device.adapter = Get<sdbus::ObjectPath>(d->second, "Adapter").value_or(sdbus::ObjectPath(device.adapter));
    device.connected = Get<bool>(d->second, "Connected").value_or(false);
    device.servicesResolved = Get<bool>(d->second, "ServicesResolved").value_or(false);
    // A device BlueZ did not know before is one heard advertising just now.
    if (device.adapter == adapterPath_) Seen(path);
  } else if (member == "InterfacesRemoved") {
    std::vector<std::string> interfaces;
    message >> path >> interfaces;
    const bool adapter = std::find(interfaces.begin(), interfaces.end(), std::string(bluez::kAdapter)) != interfaces.end();
    const bool device = std::find(interfaces.begin(), interfaces.end(), std::string(bluez::kDevice)) != interfaces.end();
    // Ignored unless the radio is up, so the app is not told a second time about a radio that is
    // already down.
    if (adapter && path == adapterPath_ && initialized_) {
      Note(fmt::format("adapter {} is gone", adapterPath_));
      RadioOff(Error::AdapterMissing, std::string(kNotEnabled));
      return;
    }
    if (device) {
      if (link_ && link_->path == path) LoseLink("device removed");
      devices_.erase(path);
    }
  }
}

void BluezCentral::OnPropertiesChanged(sdbus::Message& message) {
  const std::string path = message.getPath();
  std::string interface;
  Properties changed;
  std::vector<std::string> invalidated;
  // The signal's body must be read in this order. Invalidated names are read but not used.
  message >> interface >> changed >> invalidated;
  if (interface == bluez::kAdapter && path == adapterPath_) {
    if (auto powered = Get<bool>(changed, "Powered"); powered && !*powered && initialized_) {
      Note(fmt::format("adapter {} powered off", adapterPath_));
      RadioOff(Error::AdapterOff, std::string(kPoweredOff));
    }
    return;
  }
  if (interface == bluez::kDevice) {
    auto it = devices_.find(path);
    // Only devices already in the table are updated; the signal carries just the changed
    // properties, which may leave out the address a new entry would need.
    if (it == devices_.end()) return;
    Device& device = it->second;
    if (auto name = Get<std::string>(changed, "Name")) device.name = *name;
    if (auto address = Get<std::string>(changed, "Address")) device.address = *address;
    // These properties change when an advertisement is received, so they serve as "heard just
    // now". A change of Connected alone does not count, and the name is stored above first so that
    // the report carries the new one.
    const bool heard = changed.count("RSSI") || changed.count("ManufacturerData") || changed.count("ServiceData") ||
                       changed.count("TxPower");
    if (heard) Seen(path);
    if (auto resolved = Get<bool>(changed, "ServicesResolved")) {
      device.servicesResolved = *resolved;
      // ServicesResolved may come before the answer to Connect. The walk then waits, and
      // StartLink's handler begins it from the stored flag; Walk's own checks keep the two routes
      // from doing it twice.
      if (*resolved && link_ && link_->path == path && link_->up) Walk();
    }
    if (auto connected = Get<bool>(changed, "Connected")) {
      device.connected = *connected;
      if (!*connected && link_ && link_->path == path) LoseLink("Connected went false");
    }
    return;
  }
  if (interface == bluez::kCharacteristic) {
    if (!link_ || !link_->notify || !link_->onData) return;
    auto value = Get<std::vector<uint8_t>>(changed, "Value");
    if (!value) return;
    for (const auto& c : link_->characteristics) {
      if (c.path != path) continue;
      // The link's id travels with the value and is checked again on delivery, so bytes queued for
      // a link that has ended or been unsubscribed are dropped rather than given to the next
      // link's handler.
      Post([this, id = link_->id, uuid = c.uuid, bytes = std::move(*value)] {
        if (!link_ || link_->id != id || !link_->notify || !link_->onData) return;
        auto cb = link_->onData;
        cb(link_->address, uuid, bytes);
      });
      return;
    }
  }
}

// --- Scan ----------------------------------------------------------------------------------------

void BluezCentral::Seen(const std::string& path) {
  if (!scanning_ || !onDevice_) return;
  auto it = devices_.find(path);
  if (it == devices_.end() || it->second.adapter != adapterPath_) return;
  const Device& device = it->second;
  // One report per address and name within a scan. A device first heard without a name is reported
  // again once its name is known, while repeated advertisements with the same pair are silent.
  if (!reported_.insert({device.address, device.name}).second) return;
  // The scan's number is captured so that a result queued just before StopScan or a new scan is
  // thrown away.
  Post([this, scan = scanId_, address = device.address, name = device.name] {
    if (!scanning_ || scanId_ != scan || !onDevice_) return;
    auto cb = onDevice_;
    cb(address, name);
  });
}

void BluezCentral::ScanForPeripheralsWithServices(const std::vector<std::string>&, DeviceCallback onDevice, bool,
                                                  bool, int) {
  if (!initialized_) {
    Note("scan refused: the radio is not initialized");
    return;
  }
  scanning_ = true;
  // A new scan may start over a running one: the new number voids queued results of the old, and
  // the cleared set lets every device be reported again to the new callback. The list of services
  // is not used, so callers see all devices heard on the adapter.
  ++scanId_;
  reported_.clear();
  onDevice_ = std::move(onDevice);
  // LE only, and every advertisement reported (not only the first), so RSSI keeps changing
  // while a device is heard.
  Call(Owner::Scan, adapterPath_, bluez::kAdapter, "SetDiscoveryFilter",
       [](sdbus::MethodCall& call) {
         std::map<std::string, sdbus::Variant> filter;
         filter["Transport"] = sdbus::Variant(std::string("le"));
         filter["DuplicateData"] = sdbus::Variant(true);
         call << filter;
       },
       settings_.callTimeout, [this](sdbus::MethodReply*, const sdbus::Error* error) {
         if (error) Note(Explain("Adapter1.SetDiscoveryFilter", error->getName(), error->getMessage(), settings_.callTimeout));
       });
  Call(Owner::Scan, adapterPath_, bluez::kAdapter, "StartDiscovery", {}, settings_.callTimeout,
       [this](sdbus::MethodReply*, const sdbus::Error* error) {
         if (!error) return;
         if (error->getName() == bluez::kErrorInProgress) return;  // already discovering: fine
         Note(Explain("Adapter1.StartDiscovery", error->getName(), error->getMessage(), settings_.callTimeout));
         if (error->getName() == bluez::kErrorNotReady) RadioOff(Error::AdapterOff, std::string(kPoweredOff));
       });
}

void BluezCentral::StopScan() {
  if (!scanning_) return;
  // Cleared before anything is sent, so that Seen and the queued reports stop at once without
  // waiting for BlueZ.
  scanning_ = false;
  onDevice_ = nullptr;
  CancelCalls(Owner::Scan);
  Send(adapterPath_, bluez::kAdapter, "StopDiscovery");
}

// --- Link ----------------------------------------------------------------------------------------

void BluezCentral::ConnectToPeripheral(const std::string& address, TextCallback onConnect, ServiceCallback onService,
                                       CharacteristicCallback onCharacteristic, TextCallback onDisconnect) {
  // The two refusals here only log: none of the callbacks passed in will be called.
  if (!initialized_) {
    Note(fmt::format("connect to {} refused: the radio is not initialized", address));
    return;
  }
  if (link_) {
    Note(fmt::format("connect to {} refused: already linked to {}", address, link_->address));
    return;
  }
  Link link;
  link.id = nextLink_++;
  link.address = address;
  link.onConnect = std::move(onConnect);
  link.onService = std::move(onService);
  link.onCharacteristic = std::move(onCharacteristic);
  link.onDisconnect = std::move(onDisconnect);
  // The address must belong to a device BlueZ has listed or announced on the chosen adapter. An
  // unknown address leaves the path empty.
  for (const auto& [path, device] : devices_) {
    if (device.adapter == adapterPath_ && Same(device.address, address)) link.path = path;
  }
  // The link is stored before the check because LoseLink takes the disconnect callback from it. An
  // unknown device is thus reported through onDisconnect, on a later turn of the queue.
  link_ = std::move(link);
  if (link_->path.empty()) {
    LoseLink("no such device");
    return;
  }
  StartLink(link_->path);
}

void BluezCentral::StartLink(const std::string& path) {
  const uint64_t id = link_->id;
  const double timeout = settings_.connectTimeout;
  Call(Owner::Link, path, bluez::kDevice, "Connect", {}, timeout,
       [this, id, path, timeout](sdbus::MethodReply*, const sdbus::Error* error) {
         // The id check keeps a late answer to an earlier attempt from acting on a newer link.
         if (!link_ || link_->id != id) return;
         if (error) {
           const bool noAnswer = error->getName() == bluez::kErrorNoReply || error->getName() == bluez::kErrorTimeout;
           Note(noAnswer ? fmt::format("Device1.Connect to {} did not answer within {:g} s", link_->address, timeout)
                         : fmt::format("Device1.Connect to {} failed: {}: {}", link_->address, error->getName(),
                                       error->getMessage()));
           // BlueZ may still be trying: ask it to stop.
           Send(path, bluez::kDevice, "Disconnect");
           LoseLink("connect failed");
           return;
         }
         // From here on Find accepts the link. onConnect is queued before any walk starts, so the
         // app sees the connection before the services and characteristics.
         link_->up = true;
         Post([this, id] {
           if (!link_ || link_->id != id) return;
           if (auto cb = link_->onConnect) cb(link_->address);
         });
         auto it = devices_.find(path);
         if (it != devices_.end() && it->second.servicesResolved) Walk();
       });
}

void BluezCentral::Walk() {
  // Runs once per link: walking covers the time until the answer, walked the time after it. A
  // failed walk needs no second try, as it ends the link.
  if (!link_ || link_->walking || link_->walked) return;
  link_->walking = true;
  const uint64_t id = link_->id;
  Call(Owner::Link, "/", bluez::kObjectManager, "GetManagedObjects", {}, settings_.callTimeout,
       [this, id](sdbus::MethodReply* reply, const sdbus::Error* error) {
         if (!link_ || link_->id != id) return;
         link_->walking = false;
         if (error) {
           Note(Explain("ObjectManager.GetManagedObjects", error->getName(), error->getMessage(), settings_.callTimeout));
           Send(link_->path, bluez::kDevice, "Disconnect");
           LoseLink("services could not be read");
           return;
         }
         OnWalk(*reply);
       });
}

void BluezCentral::OnWalk(sdbus::MethodReply& reply) {
  ManagedObjects objects;
  reply >> objects;
  std::map<std::string, std::string> services;  // path -> UUID
  for (const auto& [path, interfaces] : objects) {
    auto s = interfaces.find(std::string(bluez::kGattService));
    if (s == interfaces.end()) continue;
    // The answer lists every object BlueZ has, including those of other devices. Services are kept
    // by their Device property, and characteristics below only if they belong to a service kept
    // here.
    if (Get<sdbus::ObjectPath>(s->second, "Device").value_or(sdbus::ObjectPath()) != link_->path) continue;
    services[path] = Lower(Get<std::string>(s->second, "UUID").value_or(""));
  }
  std::vector<Characteristic> found;
  for (const auto& [path, interfaces] : objects) {
    auto c = interfaces.find(std::string(bluez::kCharacteristic));
    if (c == interfaces.end()) continue;
    auto service = services.find(Get<sdbus::ObjectPath>(c->second, "Service").value_or(sdbus::ObjectPath()));
    if (service == services.end()) continue;
    Characteristic ch;
    ch.path = path;
    ch.uuid = Lower(Get<std::string>(c->second, "UUID").value_or(""));
    ch.service = service->second;
    ch.flags = Get<std::vector<std::string>>(c->second, "Flags").value_or(std::vector<std::string>());
    found.push_back(std::move(ch));
  }
  // Object paths carry the attribute handles: in path order is in handle order.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  // A copy stays in the link for Find, while the other is moved into the queued report; the report
  // can then walk its own list even if a callback ends the link.
  link_->characteristics = found;
  link_->walked = true;
  Note(fmt::format("{} characteristics in {} services on {}", found.size(), services.size(), link_->address));
  Post([this, id = link_->id, found = std::move(found)] {
    std::string lastService;
    for (const auto& c : found) {
      // Any callback may disconnect, so the link is checked again before each one. After sorting,
      // a service's characteristics are neighbours: two in A and one in B give service A, its two
      // characteristics, service B, its one. A service without characteristics is not reported.
      if (!link_ || link_->id != id) return;
      if (link_->onService && c.service != lastService) {
        lastService = c.service;
        auto cb = link_->onService;
        cb(link_->address, c.service);
      }
      if (link_ && link_->id == id && link_->onCharacteristic) {
        auto cb = link_->onCharacteristic;
        cb(link_->address, c.service, c.uuid);
      }
    }
  });
}

void BluezCentral::LoseLink(std::string_view why) {
  // Several events can announce the same end, such as a removed device after Connected went false.
  // The first one clears the link and the rest stop here, so the disconnect callback is queued
  // once.
  if (!link_) return;
  Note(fmt::format("link to {} lost ({})", link_->address, why));
  auto cb = std::move(link_->onDisconnect);
  const std::string address = link_->address;
  EndLinkQuietly();
  if (cb) Post([cb = std::move(cb), address] { cb(address); });
}

void BluezCentral::EndLinkQuietly() {
  // Cancelling first means that no pending connect, walk, subscribe or write answer is handled for
  // a link that no longer exists.
  CancelCalls(Owner::Link);
  link_.reset();
}

const BluezCentral::Characteristic* BluezCentral::Find(const std::string& address,
                                                      const std::string& characteristic) const {
  // Nothing is found until Connect has succeeded and the walk has filled the list. The pointer
  // leads into the link's own vector, so it must not be kept past the link's end.
  if (!link_ || !link_->up || !Same(link_->address, address)) return nullptr;
  for (const auto& c : link_->characteristics) {
    if (Same(c.uuid, characteristic)) return &c;
  }
  return nullptr;
}

void BluezCentral::SubscribeCharacteristicWithDeviceAddress(const std::string& address, const std::string&,
                                                            const std::string& characteristic, TextCallback onState,
                                                            DataCallback onData) {
  const Characteristic* c = Find(address, characteristic);
  if (!initialized_ || !c || !(Has(c->flags, "notify") || Has(c->flags, "indicate"))) {
    Note(fmt::format("subscribe to {} refused: no such notifying characteristic on the link", characteristic));
    PostError(initialized_ && c ? Error::OperationFailed : Error::NotConnected, std::string(kSubscribeFailed));
    return;
  }
  if (link_->notify) {
    // Already asked for: BlueZ keeps one session per client, so only the handler changes.
    link_->onData = std::move(onData);
    return;
  }
  // Set before the request so that values arriving ahead of its answer are delivered too; a
  // failure clears it again, which allows another try.
  link_->notify = true;
  link_->onData = std::move(onData);
  const uint64_t id = link_->id;
  Call(Owner::Link, c->path, bluez::kCharacteristic, "StartNotify", {}, settings_.callTimeout,
       [this, id, characteristic, onState = std::move(onState)](sdbus::MethodReply*, const sdbus::Error* error) {
         if (!link_ || link_->id != id) return;
         if (error) {
           Note(Explain("GattCharacteristic1.StartNotify", error->getName(), error->getMessage(), settings_.callTimeout));
           link_->notify = false;
           PostError(Classify(error->getName()), std::string(kSubscribeFailed));
           return;
         }
         if (onState) Post([onState, characteristic] { onState(characteristic); });
       });
}

void BluezCentral::UnSubscribeCharacteristic(const std::string& address, const std::string&,
                                             const std::string& characteristic, TextCallback onDone) {
  const Characteristic* c = Find(address, characteristic);
  if (c && link_->notify) {
    link_->notify = false;
    link_->onData = nullptr;
    Send(c->path, bluez::kCharacteristic, "StopNotify");
  }
  // Called even when there was nothing to stop, so a caller waiting on it always goes on; it does
  // not wait for BlueZ's answer.
  if (onDone) Post([onDone = std::move(onDone), characteristic] { onDone(characteristic); });
}

void BluezCentral::WriteCharacteristic(const std::string& address, const std::string&,
                                       const std::string& characteristic, std::span<const uint8_t> data,
                                       bool withResponse, TextCallback onWritten) {
  const Characteristic* c = Find(address, characteristic);
  const bool command = c && Has(c->flags, "write-without-response");
  const bool request = c && Has(c->flags, "write");
  if (!initialized_ || !c || !(command || request)) {
    PostError(initialized_ && c ? Error::OperationFailed : Error::NotConnected, std::string(kWriteFailed));
    return;
  }
  // Without response whenever the characteristic allows it and the caller does not insist.
  const std::string type = (command && (!withResponse || !request)) ? "command" : "request";
  // The bytes are copied because a D-Bus array is written from a vector; the caller's span is
  // needed only until this method returns.
  std::vector<uint8_t> bytes(data.begin(), data.end());
  Call(Owner::Link, c->path, bluez::kCharacteristic, "WriteValue",
       [&](sdbus::MethodCall& call) {
         std::map<std::string, sdbus::Variant> options;
         options["type"] = sdbus::Variant(type);
         call << bytes << options;
       },
       settings_.callTimeout,
       [this, characteristic, onWritten = std::move(onWritten)](sdbus::MethodReply*, const sdbus::Error* error) {
         if (error) {
           Note(Explain("GattCharacteristic1.WriteValue", error->getName(), error->getMessage(), settings_.callTimeout));
           // No link check is needed in this handler, since ending the link cancels the call and
           // the handler then does nothing. It also means that a write cut off this way reports
           // neither success nor failure, only the link's end.
           PostError(Classify(error->getName()), std::string(kWriteFailed));
           return;
         }
         if (onWritten) Post([onWritten, characteristic] { onWritten(characteristic); });
       });
}

void BluezCentral::DisconnectPeripheral(const std::string& address, TextCallback onDone) {
  if (!link_ || !Same(link_->address, address)) {
    // An address that is not linked counts as already disconnected, so onDone still comes.
    if (onDone) Post([onDone = std::move(onDone), address] { onDone(address); });
    return;
  }
  const std::string path = link_->path;
  for (const auto& c : link_->characteristics) {
    if (link_->notify && (Has(c.flags, "notify") || Has(c.flags, "indicate"))) Send(c.path, bluez::kCharacteristic, "StopNotify");
  }
  EndLinkQuietly();
  // Owned by Radio, not Link, so that the end of a link made in the meantime does not cancel it.
  // onDone follows the answer even when it is an error, because the link is already gone on this
  // side.
  Call(Owner::Radio, path, bluez::kDevice, "Disconnect", {}, settings_.callTimeout,
       [this, address, onDone = std::move(onDone)](sdbus::MethodReply*, const sdbus::Error* error) {
         if (error) Note(Explain("Device1.Disconnect", error->getName(), error->getMessage(), settings_.callTimeout));
         if (onDone) Post([onDone, address] { onDone(address); });
       });
}
