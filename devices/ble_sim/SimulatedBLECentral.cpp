/*
 * Plays the phone's side of a Bluetooth link against a toy endpoint, either in this process or
 * behind a socket. App calls change the state here and reach the endpoint at once, while their
 * callbacks are queued with Post. Pump runs that queue, then advances the endpoint and turns its
 * outputs into callbacks through Deliver. At most one link exists, held in link_ from the connect
 * call on; its up flag is set later, when the endpoint reports the connection. Initialize must
 * come before scanning or connecting, which are otherwise refused with a note. A link's traffic is
 * filed in a bounded history when it ends.
 */
#include "devices/ble_sim/SimulatedBLECentral.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "devices/ble_sim/InProcessToyEndpoint.h"
#include "devices/ble_sim/RemoteToyEndpoint.h"
#include "engine/core/Engine.h"
#include "game/comms/BLEConstants.h"
#include "toy/ToyIdentity.h"

namespace {

constexpr std::string_view kPoweredOff = "Bluetooth LE Powered Off";
constexpr std::string_view kWriteFailed = "Failed to write characteristic";
constexpr std::string_view kSubscribeFailed = "Failed to set characteristic notification";

// Same UUID or address: 4-character ids expanded, letter case ignored.
bool SameId(std::string_view a, std::string_view b) {
  const std::string x = BLEConstants::FullUUID(a);
  const std::string y = BLEConstants::FullUUID(b);
  // The four-iterator form also compares lengths, so an id that is only a prefix of the other does
  // not match. The casts keep tolower defined for bytes above 127.
  return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](char p, char q) {
    return std::tolower(static_cast<unsigned char>(p)) == std::tolower(static_cast<unsigned char>(q));
  });
}

}  // namespace

SimulatedBLECentral::SimulatedBLECentral(std::unique_ptr<IToyEndpoint> toy) : toy_(std::move(toy)) {
  pending_.reserve(16);
  running_.reserve(16);
  outputs_.reserve(16);
}

SimulatedBLECentral::~SimulatedBLECentral() = default;

std::unique_ptr<SimulatedBLECentral> SimulatedBLECentral::InProcess(VirtualToy::Settings settings) {
  return std::make_unique<SimulatedBLECentral>(std::make_unique<InProcessToyEndpoint>(std::move(settings)));
}

std::unique_ptr<SimulatedBLECentral> SimulatedBLECentral::OverSocket(std::string path) {
  return std::make_unique<SimulatedBLECentral>(std::make_unique<RemoteToyEndpoint>(std::move(path)));
}

std::unique_ptr<SimulatedBLECentral> SimulatedBLECentral::FromSpec(std::string_view spec,
                                                                   const VirtualToy::Settings& settings,
                                                                   std::string& error) {
  // "sim:/tmp/toy" gives the path "/tmp/toy". A bare "sim:" is 4 characters long, fails the size
  // check and ends as an error like any other unknown text.
  if (spec == "sim") return InProcess(settings);
  if (spec.rfind("sim:", 0) == 0 && spec.size() > 4) return OverSocket(std::string(spec.substr(4)));
  error = fmt::format("unknown simulated toy '{}' (sim or sim:PATH)", spec);
  return nullptr;
}

VirtualToy* SimulatedBLECentral::virtualToy() {
  auto* local = dynamic_cast<InProcessToyEndpoint*>(toy_.get());
  return local ? &local->toy() : nullptr;
}

ToyControls::Result SimulatedBLECentral::ToyControl(std::string_view line) { return toy_->Control(line); }

void SimulatedBLECentral::InstallPump(engine::Engine& engine) {
  // The hook already installed is moved into the new one, so repeated installs chain instead of
  // replacing each other. The lambda holds this object and the engine by address: both must
  // outlive the hook.
  auto previous = std::move(engine.hooks().hostEvents);
  engine.hooks().hostEvents = [this, &engine, previous = std::move(previous)] {
    if (previous) previous();
    Pump(engine.unscaledTime());
  };
}

void SimulatedBLECentral::Post(std::function<void()> fn) { pending_.push_back(std::move(fn)); }

double SimulatedBLECentral::SecondsToNextDue(double now) const {
  // Queued results don't wait for a time, so they make the next pump due at once. Otherwise an
  // output due at 12.5 gives 0.5 when now is 12.0, and 0 rather than a negative wait when now is
  // 13.0.
  if (!pending_.empty()) return 0;
  return std::max(0.0, toy_->nextDue() - now);
}

void SimulatedBLECentral::PostError(Error error, std::string text) {
  // onError_ is read when the post runs, not when the error arises, so an Initialize in between
  // redirects it. It is copied first because the callback may itself call Initialize and replace
  // the function being run.
  Post([this, error, text = std::move(text)] {
    if (auto cb = onError_) cb(error, text);
  });
}

void SimulatedBLECentral::Note(std::string_view text) {
  if (log_) log_(text);
}

void SimulatedBLECentral::Pump(double now) {
  // Swapping lets callbacks post more work while the loop runs: it lands in pending_, leaves the
  // vector being walked alone and waits for the next Pump. Both vectors keep their capacity from
  // frame to frame.
  running_.swap(pending_);
  for (auto& fn : running_) fn();
  running_.clear();

  outputs_.clear();
  // The toy advances only after the queued results have run, so whatever those callbacks asked of
  // it is already in place. Outputs gathered here may outlive the link or scan they belong to,
  // which is why Deliver checks the state again for each one.
  toy_->Advance(now, outputs_);
  for (const auto& output : outputs_) Deliver(output);
  outputs_.clear();
}

void SimulatedBLECentral::Deliver(const ToyOutput& o) {
  // Callbacks and the link's address are copied before they run: a callback may end the link or
  // the scan it came from.
  switch (o.kind) {
    case ToyOutput::Kind::Advertised:
      // An app that stops scanning inside this callback gets no further devices from the same
      // batch, since scanning_ is already false.
      if (initialized_ && scanning_ && onDevice_) {
        auto cb = onDevice_;
        cb(o.address, o.name);
      }
      break;
    case ToyOutput::Kind::Connected:
      if (link_ && !link_->up) {
        // The flag goes up before onConnect runs, so the callback can subscribe or write straight
        // away: both need LinkTo to hold.
        link_->up = true;
        link_->traffic.up = true;
        const std::string address = link_->address;
        if (auto cb = link_->onConnect) cb(address);
      }
      break;
    case ToyOutput::Kind::Characteristic:
      if (link_ && link_->up) {
        const std::string address = link_->address;
        // onService runs only when the service differs from the one before. Characteristics from
        // services A, A, B announce A once, then B, each ahead of its first characteristic.
        if (link_->onService && link_->lastService != o.service) {
          link_->lastService = o.service;
          auto cb = link_->onService;
          cb(address, o.service);
        }
        // The link is tested again because onService may just have disconnected it.
        if (link_ && link_->onCharacteristic) {
          auto cb = link_->onCharacteristic;
          cb(address, o.service, o.characteristic);
        }
      }
      break;
    case ToyOutput::Kind::Notification:
      if (link_ && link_->up && link_->subscribed && link_->onData) {
        auto cb = link_->onData;
        const std::string address = link_->address;
        cb(address, o.characteristic, o.data);
      }
      break;
    case ToyOutput::Kind::Disconnected:
      if (link_) {
        Note(fmt::format("link to {} lost ({})", link_->address, o.reason));
        // The traffic is filed while link_ still exists, since FileTraffic does nothing without
        // one. The link is then reset before the callback, so the app can reconnect from inside
        // onDisconnect without being refused as already linked.
        FileTraffic("lost: " + o.reason);
        auto cb = std::move(link_->onDisconnect);
        const std::string address = link_->address;
        link_.reset();
        if (cb) cb(address);
      }
      break;
  }
}

bool SimulatedBLECentral::IsToy(const std::string& address) const {
  const std::string toyAddress = toy_->address();
  // An endpoint whose address is still empty accepts any address as the toy's, so the connect is
  // passed on to it rather than failed here.
  return toyAddress.empty() || SameId(toyAddress, address);
}

bool SimulatedBLECentral::LinkTo(const std::string& address) const {
  return link_ && link_->up && SameId(link_->address, address);
}

// Ends the link from this side without calling onDisconnect; a caller that wants the app told must
// take the callback out first, as SetBluetooth does. It also drops a link that has not come up
// yet, and does nothing without one.
void SimulatedBLECentral::EndLinkQuietly(std::string why) {
  if (!link_) return;
  FileTraffic(std::move(why));
  toy_->Disconnect();
  link_.reset();
}

void SimulatedBLECentral::Initialize(bool, bool, std::function<void()> onSuccess, ErrorCallback onError) {
  // The error callback is kept beyond this call: failed writes, failed subscriptions and a later
  // power-off report through it too. It is stored before the Bluetooth check so that the failure
  // below can reach it.
  onError_ = std::move(onError);
  if (!bluetoothOn_) {
    initialized_ = false;
    PostError(Error::AdapterOff, std::string(kPoweredOff));
    return;
  }
  initialized_ = true;
  if (onSuccess) Post(std::move(onSuccess));
}

void SimulatedBLECentral::DeInitialize(std::function<void()> onDone) {
  if (scanning_) {
    scanning_ = false;
    toy_->StopScan();
  }
  onDevice_ = nullptr;
  // The app asked for this, so its onDisconnect is not run; onDone in the next Pump is the only
  // answer.
  EndLinkQuietly();
  initialized_ = false;
  if (onDone) Post(std::move(onDone));
}

void SimulatedBLECentral::ScanForPeripheralsWithServices(const std::vector<std::string>&, DeviceCallback onDevice,
                                                         bool, bool, int) {
  if (!initialized_) {
    Note("scan refused: the radio is not initialized");
    return;
  }
  scanning_ = true;
  // Scanning again while a scan runs replaces the callback. The service list and the other options
  // are ignored, so the app sees whatever the endpoint advertises.
  onDevice_ = std::move(onDevice);
  toy_->StartScan();
}

void SimulatedBLECentral::StopScan() {
  if (!scanning_) return;
  scanning_ = false;
  toy_->StopScan();
}

void SimulatedBLECentral::ConnectToPeripheral(const std::string& address, TextCallback onConnect,
                                              ServiceCallback onService, CharacteristicCallback onCharacteristic,
                                              TextCallback onDisconnect) {
  if (!initialized_) {
    Note(fmt::format("connect to {} refused: the radio is not initialized", address));
    return;
  }
  if (link_) {
    Note(fmt::format("connect to {} refused: already linked to {}", address, link_->address));
    return;
  }
  // The values follow the field order of Link, so a field added there must be added here at the
  // same place. The toy's counters are read before Connect, giving Measured the baseline for this
  // link.
  link_ = Link{address, std::move(onConnect), std::move(onService), std::move(onCharacteristic),
               std::move(onDisconnect), nullptr, {}, false, false, {}, toy_->received()};
  link_->traffic.number = ++links_;
  if (IsToy(address)) {
    toy_->Connect();
    return;
  }
  // No such peripheral: the attempt fails as a lost link.
  Post([this, address] {
    // The app may have disconnected, or begun another connect, before this post runs; the failure
    // then no longer applies. Otherwise it takes the normal loss path and is filed as "lost: no
    // such device", with up still false.
    if (!link_ || link_->address != address || link_->up) return;
    Deliver([&] {
      ToyOutput down;
      down.kind = ToyOutput::Kind::Disconnected;
      down.reason = "no such device";
      return down;
    }());
  });
}

void SimulatedBLECentral::SubscribeCharacteristicWithDeviceAddress(const std::string& address,
                                                                   const std::string& service,
                                                                   const std::string& characteristic,
                                                                   TextCallback onState, DataCallback onData) {
  // Only what the toy's GATT table offers can be subscribed to or written.
  if (!initialized_ || !LinkTo(address) || !SameId(service, ToyIdentity::kService) ||
      !SameId(characteristic, ToyIdentity::kNotifyCharacteristic)) {
    // A live link with the wrong service or characteristic gives OperationFailed. Without an
    // initialized radio or a live link to that address it is NotConnected.
    PostError(initialized_ && LinkTo(address) ? Error::OperationFailed : Error::NotConnected,
              std::string(kSubscribeFailed));
    return;
  }
  link_->onData = std::move(onData);
  link_->subscribed = true;
  // Counts every accepted call, so subscribing twice on one link shows as 2.
  ++link_->traffic.subscriptions;
  toy_->Subscribe(true);
  if (onState) Post([onState = std::move(onState), characteristic] { onState(characteristic); });
}

void SimulatedBLECentral::UnSubscribeCharacteristic(const std::string& address, const std::string&,
                                                    const std::string& characteristic, TextCallback onDone) {
  if (LinkTo(address) && link_->subscribed) {
    link_->subscribed = false;
    link_->onData = nullptr;
    toy_->Subscribe(false);
  }
  // The callback is posted even when there was nothing to unsubscribe, so an app waiting for it is
  // not left hanging.
  if (onDone) Post([onDone = std::move(onDone), characteristic] { onDone(characteristic); });
}

void SimulatedBLECentral::WriteCharacteristic(const std::string& address, const std::string& service,
                                              const std::string& characteristic, std::span<const uint8_t> data, bool,
                                              TextCallback onWritten) {
  if (!initialized_ || !bluetoothOn_ || !LinkTo(address) || !SameId(service, ToyIdentity::kService) ||
      !SameId(characteristic, ToyIdentity::kWriteCharacteristic)) {
    PostError(initialized_ && bluetoothOn_ && LinkTo(address) ? Error::OperationFailed : Error::NotConnected,
              std::string(kWriteFailed));
    return;
  }
  // Counted as handed over by the app; what the toy took in is measured separately in Measured,
  // and the two can be compared.
  ++link_->traffic.writes;
  link_->traffic.bytes += data.size();
  toy_->Write(data);
  if (onWritten) Post([onWritten = std::move(onWritten), characteristic] { onWritten(characteristic); });
}

void SimulatedBLECentral::DisconnectPeripheral(const std::string& address, TextCallback onDone) {
  // The address is compared without asking for up, unlike LinkTo, so this also cancels a connect
  // still under way.
  if (link_ && SameId(link_->address, address)) EndLinkQuietly();
  if (onDone) Post([onDone = std::move(onDone), address] { onDone(address); });
}

void SimulatedBLECentral::Log(const std::string& text) { Note(text); }

SimulatedBLECentral::LinkTraffic SimulatedBLECentral::Measured(const Link& link) const {
  LinkTraffic t = link.traffic;
  auto now = toy_->received();
  // The toy's counters run on across links, so a link's share is the difference: 10 writes at the
  // start and 14 now give 4. Without both readings delivered stays empty.
  if (link.toyAtStart && now) {
    t.delivered = VirtualToy::Received{now->writes - link.toyAtStart->writes, now->bytes - link.toyAtStart->bytes,
                                       now->subscriptions - link.toyAtStart->subscriptions};
  }
  return t;
}

void SimulatedBLECentral::FileTraffic(std::string why) {
  if (!link_) return;
  // Once kTrafficLinks entries are held, the oldest goes before the new one is added, so the
  // history does not grow past that size.
  if (history_.size() >= kTrafficLinks) history_.erase(history_.begin());
  history_.push_back(Measured(*link_));
  history_.back().end = std::move(why);
}

std::vector<SimulatedBLECentral::LinkTraffic> SimulatedBLECentral::traffic() const {
  std::vector<LinkTraffic> all = history_;
  if (link_) all.push_back(Measured(*link_));
  return all;
}

void SimulatedBLECentral::SetBluetooth(bool on) {
  if (on == bluetoothOn_) return;
  bluetoothOn_ = on;
  ++switches_;
  Note(on ? "bluetooth on" : "bluetooth off");
  // Switching on does not revive the radio: the app has to call Initialize again. Switching off an
  // uninitialized radio has nothing to tear down or report.
  if (on || !initialized_) return;
  if (scanning_) {
    scanning_ = false;
    toy_->StopScan();
  }
  if (link_) {
    // The callback and address are taken out before EndLinkQuietly destroys the link. Posting the
    // callback here, ahead of PostError below, lets the app hear of the lost link before the
    // power-off error. By then initialized_ is false, so a reconnect from the callback is refused
    // unless the app has initialized again.
    auto cb = std::move(link_->onDisconnect);
    const std::string address = link_->address;
    EndLinkQuietly("bluetooth off");
    if (cb) Post([cb = std::move(cb), address] { cb(address); });
  }
  initialized_ = false;
  PostError(Error::AdapterOff, std::string(kPoweredOff));
}
