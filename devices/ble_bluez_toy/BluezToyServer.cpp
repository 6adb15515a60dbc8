/*
 * Plays the org.bluez service on a D-Bus connection for a simulated toy: a client's method calls
 * become calls on toy_, and what the toy puts out returns through OnToyOutput as property changes
 * and new objects. While a scan runs, the first advertisement creates the device object. Connect
 * is answered when the toy reports the link, and characteristics are then published one by one
 * until the write and the subscribe one both exist, which sets ServicesResolved. Teardown runs the
 * other way, children before parents. Control lines switch the adapter and the service, and can
 * leave calls unanswered.
 */
#include "devices/ble_bluez_toy/BluezToyServer.h"

#include <fmt/format.h>
#include <sdbus-c++/sdbus-c++.h>

#include <algorithm>
#include <cctype>
#include <tuple>

#include "devices/ble_bluez/BluezNames.h"
#include "game/comms/BLEConstants.h"

namespace {

using VariantMap = std::map<std::string, sdbus::Variant>;

// UUIDs are compared as text, so both sides go through here first. The cast to unsigned char keeps
// tolower defined for bytes above 127.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Expects uuid in lower case already, as AddCharacteristic passes it; one in upper case would fall
// through to read.
std::vector<std::string> FlagsFor(const std::string& uuid) {
  if (uuid == Lower(BLEConstants::WRITE_CHARACTERISTIC)) return {"write-without-response"};
  if (uuid == Lower(BLEConstants::SUBSCRIBE_CHARACTERISTIC)) return {"notify"};
  return {"read"};
}

sdbus::Error Fail(const char* name, const std::string& message) { return sdbus::Error(name, message); }

// Splits at runs of blanks and tabs, so leading, trailing and doubled ones give no empty words.
// The results are views into line and are valid as long as its text is.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    if (j > i) words.push_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

}  // namespace

// A method call whose answer is kept back. The caller hears nothing until result is used to
// return, and dropping the struct sends no reply.
struct BluezToyServer::Held {
  std::string method;
  sdbus::Result<> result;
};

struct BluezToyServer::Service {
  std::string path;
  std::string uuid;
  std::unique_ptr<sdbus::IObject> object;
};

// The getters and methods of object keep a raw pointer to this struct, so it must stay at one
// address for as long as object lives. As the last member, object is destroyed first, while the
// fields its getters read still exist.
struct BluezToyServer::Characteristic {
  std::string path;
  std::string uuid;
  std::string service;
  std::vector<std::string> flags;
  std::vector<uint8_t> value;
  bool notifying = false;
  std::unique_ptr<sdbus::IObject> object;
};

BluezToyServer::BluezToyServer(VirtualToy& toy, sdbus::IConnection& connection, Options options)
    : toy_(toy), connection_(connection), options_(std::move(options)) {
  connection_.requestName(bluez::kToyBus);
  connection_.requestName(bluez::kBus);
  root_ = sdbus::createObject(connection_, "/");
  // The object manager answers GetManagedObjects for the objects below the root and carries their
  // InterfacesAdded and InterfacesRemoved signals, so a client can find the adapter, the device
  // and the GATT objects through it.
  root_->addObjectManager();

  control_ = sdbus::createObject(connection_, bluez::kToyPath);
  control_->registerMethod("Control")
      .onInterface(bluez::kToyControl)
      .withInputParamNames("line")
      .withOutputParamNames("ok", "text")
      .implementedAs([this](const std::string& line) {
        auto result = Control(line);
        return std::make_tuple(result.ok, result.text);
      });
  control_->registerSignal("Log").onInterface(bluez::kToyControl).withParameters<std::string>("line");
  control_->finishRegistration();

  // Set before AddAdapter, because announcing the adapter already sends its property values,
  // Powered among them.
  powered_ = !options_.poweredOff;
  adapterWanted_ = !options_.noAdapter;
  if (adapterWanted_) AddAdapter();
}

BluezToyServer::~BluezToyServer() {
  // Child objects go before the object manager at the root, and the bus names go last. releaseName
  // throws on a lost bus, and an exception must not leave a destructor.
  characteristics_.clear();
  services_.clear();
  device_.reset();
  adapter_.reset();
  control_.reset();
  root_.reset();
  for (const char* name : {bluez::kBus, bluez::kToyBus}) {
    try {
      connection_.releaseName(name);
    } catch (const sdbus::Error&) {
    }
  }
}

void BluezToyServer::StopService() {
  if (!serving_) return;
  // The name goes first: what the dying service still sends reaches nobody.
  try {
    connection_.releaseName(bluez::kBus);
  } catch (const sdbus::Error&) {
  }
  serving_ = false;
  // EndLink answers a Connect that still waits and removes the GATT objects, so it has to run
  // while device_ exists.
  if (connected_ || connecting_) {
    toy_.Disconnect();
    EndLink("bluetoothd stopped");
  }
  if (discovering_) {
    discovering_ = false;
    toy_.StopScan();
  }
  // Held calls are dropped without an answer, as when the process that owed the answer has died.
  held_.clear();
  characteristics_.clear();
  services_.clear();
  nextHandle_ = 1;
  device_.reset();
  adapter_.reset();
}

// adapterWanted_, powered_ and hang_ outlive a stop: the adapter comes back if it was plugged in
// before, with its switch as it was, and methods set to hang still hang.
void BluezToyServer::StartService() {
  if (serving_) return;
  connection_.requestName(bluez::kBus);
  serving_ = true;
  if (adapterWanted_) AddAdapter();
}

std::string BluezToyServer::AdapterPath() const { return "/org/bluez/" + options_.adapter; }

// An address that begins with AA:BB gives a path that ends in dev_AA_BB and so on, since a D-Bus
// path may not contain a colon.
std::string BluezToyServer::DevicePath() const {
  std::string address = toy_.settings().address;
  std::replace(address.begin(), address.end(), ':', '_');
  return AdapterPath() + "/dev_" + address;
}

std::string_view BluezToyServer::Help() {
  // Help starts in this column (two blanks after a longer usage) and wraps before this width.
  constexpr std::size_t kColumn = 31;
  constexpr std::size_t kWidth = 100;
  // Built once, on the first call. The returned view stays valid because the string is static.
  static const std::string help = [] {
    std::string text;
    for (const auto& c : bluez::kStandInControls) {
      if (!text.empty()) text += '\n';
      std::string line(c.usage);
      // "bluez adapter on|off" has 20 characters and gets 11 blanks, so its help starts at 31.
      // "bluez service stop|start|restart" has 32, already past the column, and gets two blanks,
      // so its help starts at 34.
      line += c.usage.size() < kColumn ? std::string(kColumn - c.usage.size(), ' ') : std::string("  ");
      const std::size_t start = line.size();
      std::size_t at = 0;
      while (at < c.help.size()) {
        std::size_t end = c.help.find(' ', at);
        if (end == std::string_view::npos) end = c.help.size();
        const std::string_view word = c.help.substr(at, end - at);
        // Breaks before a word that would bring the line to 100 characters or more. With 95
        // written, a word of 3 still fits (95 + 1 + 3 = 99) and a word of 4 moves to the next
        // line.
        if (line.size() > start && line.size() + 1 + word.size() >= kWidth) {
          text += line + '\n';
          line = std::string(kColumn, ' ');
        } else if (line.size() > start) {
          line += ' ';
        }
        line += word;
        at = end + 1;
      }
      text += line;
    }
    return text;
  }();
  return help;
}

// held counts the calls left unanswered through hang; a Connect that waits for the toy's link is
// in connecting_ and is not part of it.
std::string BluezToyServer::Describe() const {
  return fmt::format("adapter={} powered={} discovering={} device={} connected={} resolved={} notify={} held={}",
                     adapter_ ? options_.adapter : "none", powered_ ? "on" : "off", discovering_ ? "on" : "off",
                     device_ ? "cached" : "none", connected_ ? "on" : "off", resolved_ ? "on" : "off", notifySessions_,
                     held_.size());
}

bool BluezToyServer::Hanging(std::string_view method) const { return hang_.count(std::string(method)) != 0; }

// Lines that do not start with bluez go to the toy unchanged. The order of the tests matters:
// state, help, service and gatt come before the check for a stopped service and so work without
// it, and that check lets hang through as well.
ToyControls::Result BluezToyServer::Control(std::string_view line) {
  const auto w = Words(line);
  if (w.empty() || w[0] != "bluez") return ToyControls::Run(toy_, line);
  if (w.size() == 2 && w[1] == "state") return {true, Describe()};
  if (w.size() == 2 && w[1] == "help") return {true, std::string(Help())};
  if (w.size() == 3 && w[1] == "service") {
    // restart matches both tests in turn, so it stops and then starts. Both calls return at once
    // when there is nothing to do, so a repeated stop or start still succeeds.
    if (w[2] == "stop" || w[2] == "restart") StopService();
    if (w[2] == "start" || w[2] == "restart") StartService();
    if (w[2] == "stop" || w[2] == "start" || w[2] == "restart") return {};
  }
  if (w.size() == 3 && w[1] == "gatt" && (w[2] == "foreign" || w[2] == "toy")) {
    // AddCharacteristic reads this flag, so the switch acts on characteristics published from now
    // on; those already on the bus stay under their service.
    foreignService_ = w[2] == "foreign";
    return {};
  }
  if (!serving_ && w.size() >= 2 && w[1] != "hang") {
    return {false, "bluez: bluetoothd is stopped (bluez service start)"};
  }
  if (w.size() == 3 && w[1] == "adapter") {
    if (w[2] == "on" || w[2] == "off") {
      if (!adapter_) return {false, "bluez adapter: there is no adapter (bluez adapter back)"};
      SetPowered(w[2] == "on");
      return {};
    }
    if (w[2] == "gone") {
      RemoveAdapter();
      // Remembers the unplugging for StartService. StopService drops adapter_ too but leaves this
      // flag alone, which is how the two cases are told apart.
      adapterWanted_ = false;
      return {};
    }
    if (w[2] == "back") {
      if (!adapter_) AddAdapter();
      adapterWanted_ = true;
      return {};
    }
  }
  if (w.size() == 3 && w[1] == "hang") {
    if (w[2] == "none") {
      // Later calls are answered again. Those already held are dropped, and their callers are left
      // to their own timeouts.
      hang_.clear();
      held_.clear();
      return {};
    }
    const auto& methods = bluez::kHangableMethods;
    // The name must match exactly, case included: StartNotify is accepted, startnotify is refused.
    // Accepted names add up until none clears them.
    if (std::find(std::begin(methods), std::end(methods), w[2]) == std::end(methods)) {
      return {false, fmt::format("bluez hang: '{}' is not a method that can hang", w[2])};
    }
    hang_.insert(std::string(w[2]));
    return {};
  }
  return {false, fmt::format("unknown bluez control '{}'\n{}", line, Help())};
}

// Does nothing without the control object, and a send that fails costs just this one line.
void BluezToyServer::OnToyLog(std::string_view line) {
  if (!control_) return;
  try {
    control_->emitSignal("Log").onInterface(bluez::kToyControl).withArguments(std::string(line));
  } catch (const sdbus::Error&) {
  }
}

// --- Adapter -------------------------------------------------------------------------------------

void BluezToyServer::AddAdapter() {
  adapter_ = sdbus::createObject(connection_, AdapterPath());
  auto& a = *adapter_;
  const char* I = bluez::kAdapter;
  a.registerProperty("Address").onInterface(I).withGetter([] { return std::string("00:1A:7D:DA:71:0D"); });
  a.registerProperty("AddressType").onInterface(I).withGetter([] { return std::string("public"); });
  a.registerProperty("Name").onInterface(I).withGetter([] { return std::string("doda-toy"); });
  a.registerProperty("Alias").onInterface(I).withGetter([] { return std::string("doda-toy"); });
  a.registerProperty("Class").onInterface(I).withGetter([] { return uint32_t{0}; });
  // A client's write takes the same path as the control line, so the link and the scan end before
  // the switch goes off.
  a.registerProperty("Powered").onInterface(I).withGetter([this] { return powered_; }).withSetter([this](const bool& on) {
    SetPowered(on);
  });
  a.registerProperty("Discoverable").onInterface(I).withGetter([] { return false; });
  a.registerProperty("Pairable").onInterface(I).withGetter([] { return false; });
  a.registerProperty("Discovering").onInterface(I).withGetter([this] { return discovering_; });
  a.registerProperty("UUIDs").onInterface(I).withGetter([] { return std::vector<std::string>(); });
  a.registerMethod("StartDiscovery").onInterface(I).implementedAs([this](sdbus::Result<>&& result) {
    // The hang test stands before the other checks, so a held call changes no state and gets
    // neither a result nor an error. Moving result into held_ keeps the call open after the
    // handler returns.
    if (Hanging("StartDiscovery")) return held_.push_back(std::make_shared<Held>(Held{"StartDiscovery", std::move(result)}));
    if (!powered_) return result.returnError(Fail(bluez::kErrorNotReady, "Resource Not Ready"));
    // There is one discovery flag for all clients: a second start succeeds without starting the
    // toy's scan again, and a single StopDiscovery ends it. The flag goes up before StartScan
    // because OnToyOutput ignores advertisements while it is down.
    if (!discovering_) {
      discovering_ = true;
      adapter_->emitPropertiesChangedSignal(bluez::kAdapter, {"Discovering"});
      toy_.StartScan();
    }
    result.returnResults();
  });
  a.registerMethod("StopDiscovery").onInterface(I).implementedAs([this](sdbus::Result<>&& result) {
    if (Hanging("StopDiscovery")) return held_.push_back(std::make_shared<Held>(Held{"StopDiscovery", std::move(result)}));
    if (!powered_) return result.returnError(Fail(bluez::kErrorNotReady, "Resource Not Ready"));
    if (!discovering_) return result.returnError(Fail(bluez::kErrorFailed, "No discovery started"));
    discovering_ = false;
    toy_.StopScan();
    adapter_->emitPropertiesChangedSignal(bluez::kAdapter, {"Discovering"});
    result.returnResults();
  });
  a.registerMethod("SetDiscoveryFilter")
      .onInterface(I)
      .withInputParamNames("filter")
      .implementedAs([this](sdbus::Result<>&& result, const VariantMap& filter) {
        if (Hanging("SetDiscoveryFilter")) {
          return held_.push_back(std::make_shared<Held>(Held{"SetDiscoveryFilter", std::move(result)}));
        }
        // The filter is checked and then let go: an unknown key or Transport value is refused, and
        // no accepted value changes what the toy advertises.
        for (const auto& [key, value] : filter) {
          static const std::set<std::string> kKeys = {"UUIDs", "RSSI", "Pathloss", "Transport",
                                                      "DuplicateData", "Discoverable", "Pattern"};
          if (!kKeys.count(key)) return result.returnError(Fail(bluez::kErrorInvalidArguments, "Invalid arguments in method call"));
          if (key == "Transport") {
            const auto transport = value.get<std::string>();
            if (transport != "auto" && transport != "le" && transport != "bredr") {
              return result.returnError(Fail(bluez::kErrorInvalidArguments, "Invalid arguments in method call"));
            }
          }
        }
        result.returnResults();
      });
  a.registerMethod("GetDiscoveryFilters").onInterface(I).withOutputParamNames("filters").implementedAs([] {
    return std::vector<std::string>{"UUIDs", "RSSI", "Pathloss", "Transport", "DuplicateData", "Discoverable", "Pattern"};
  });
  a.registerMethod("RemoveDevice").onInterface(I).withInputParamNames("device").implementedAs([this](const sdbus::ObjectPath& path) {
    // This handler has no Result to answer through; sdbus-c++ turns the thrown error into the
    // error reply.
    if (!device_ || path != DevicePath()) throw Fail(bluez::kErrorDoesNotExist, "Does Not Exist");
    if (connected_ || connecting_) {
      toy_.Disconnect();
      EndLink("device removed");
    }
    RemoveDevice();
  });
  // The object appears on the bus here, so every property and method must be registered by now.
  // The signal after it carries the current property values.
  a.finishRegistration();
  a.emitInterfacesAddedSignal();
}

// Goes from the inside out: the link, the scan, the device, then the adapter, so that a client
// hears of a child's removal before its parent's. powered_ is kept, and an adapter plugged in
// again has the same switch position.
void BluezToyServer::RemoveAdapter() {
  if (!adapter_) return;
  if (connected_ || connecting_) {
    toy_.Disconnect();
    EndLink("adapter gone");
  }
  if (discovering_) {
    discovering_ = false;
    toy_.StopScan();
  }
  RemoveDevice();
  adapter_->emitInterfacesRemovedSignal();
  adapter_.reset();
}

// Setting the value already held sends no signal. Powering off ends the link and the scan first,
// so clients see Connected and Discovering fall before Powered. The device object stays, like a
// device that BlueZ remembers.
void BluezToyServer::SetPowered(bool on) {
  if (on == powered_ || !adapter_) return;
  if (!on) {
    if (connected_ || connecting_) {
      toy_.Disconnect();
      EndLink("adapter powered off");
    }
    if (discovering_) {
      discovering_ = false;
      toy_.StopScan();
      adapter_->emitPropertiesChangedSignal(bluez::kAdapter, {"Discovering"});
    }
  }
  powered_ = on;
  adapter_->emitPropertiesChangedSignal(bluez::kAdapter, {"Powered"});
}

// --- Device --------------------------------------------------------------------------------------

void BluezToyServer::AddDevice() {
  device_ = sdbus::createObject(connection_, DevicePath());
  auto& d = *device_;
  const char* I = bluez::kDevice;
  d.registerProperty("Address").onInterface(I).withGetter([this] { return toy_.settings().address; });
  d.registerProperty("AddressType").onInterface(I).withGetter([] { return std::string("random"); });
  d.registerProperty("Name").onInterface(I).withGetter([this] { return toy_.settings().name; });
  d.registerProperty("Alias").onInterface(I).withGetter([this] { return toy_.settings().name; });
  d.registerProperty("Paired").onInterface(I).withGetter([] { return false; });
  d.registerProperty("Trusted").onInterface(I).withGetter([] { return false; });
  d.registerProperty("Blocked").onInterface(I).withGetter([] { return false; });
  d.registerProperty("LegacyPairing").onInterface(I).withGetter([] { return false; });
  d.registerProperty("Connected").onInterface(I).withGetter([this] { return connected_; });
  d.registerProperty("ServicesResolved").onInterface(I).withGetter([this] { return resolved_; });
  d.registerProperty("RSSI").onInterface(I).withGetter([this] { return rssi_; });
  d.registerProperty("Adapter").onInterface(I).withGetter([this] { return sdbus::ObjectPath(AdapterPath()); });
  // The toy's own service is listed even while its characteristics are served under another one,
  // so the difference shows after connecting and not in the scan.
  d.registerProperty("UUIDs").onInterface(I).withGetter([] {
    return std::vector<std::string>{std::string(BLEConstants::SERVICE_UUID)};
  });
  d.registerMethod("Connect").onInterface(I).implementedAs([this](sdbus::Result<>&& result) {
    if (Hanging("Connect")) return held_.push_back(std::make_shared<Held>(Held{"Connect", std::move(result)}));
    if (!powered_) return result.returnError(Fail(bluez::kErrorNotReady, "Resource Not Ready"));
    // Connecting again on a live link is a success, while a second call during the first attempt
    // is refused and leaves that attempt running.
    if (connected_) return result.returnResults();
    if (connecting_) return result.returnError(Fail(bluez::kErrorInProgress, "In Progress"));
    // The reply is kept until OnToyOutput reports the link or EndLink fails it. It is stored
    // before toy_.Connect() because a Connected output is ignored while connecting_ is empty.
    connecting_ = std::make_shared<Held>(Held{"Connect", std::move(result)});
    toy_.Connect();
  });
  d.registerMethod("Disconnect").onInterface(I).implementedAs([this](sdbus::Result<>&& result) {
    if (Hanging("Disconnect")) return held_.push_back(std::make_shared<Held>(Held{"Disconnect", std::move(result)}));
    // Also cancels an attempt still under way: the waiting Connect gets a Failed error and this
    // call succeeds. With no link at all it succeeds too.
    if (connected_ || connecting_) {
      toy_.Disconnect();
      EndLink("disconnected by the phone");
    }
    result.returnResults();
  });
  d.registerMethod("Pair").onInterface(I).implementedAs([] {
    throw Fail(bluez::kErrorNotSupported, "Operation is not supported");
  });
  d.registerMethod("CancelPairing").onInterface(I).implementedAs([] {
    throw Fail(bluez::kErrorDoesNotExist, "Does Not Exist");
  });
  d.finishRegistration();
  d.emitInterfacesAddedSignal();
}

// Leaves connected_ and connecting_ as they are, so callers end the link first, as RemoveDevice on
// the adapter and RemoveAdapter do.
void BluezToyServer::RemoveDevice() {
  if (!device_) return;
  RemoveGatt();
  device_->emitInterfacesRemovedSignal();
  device_.reset();
}

void BluezToyServer::Heard() {
  // The first advertisement creates the device, and its InterfacesAdded signal already carries an
  // RSSI, so no change is sent for it.
  if (!device_) {
    AddDevice();
    return;
  }
  // Each advertisement heard moves the signal strength a little: that change is what tells
  // a client the device is around now and not only remembered.
  rssi_ = rssi_ == -52 ? -53 : -52;
  device_->emitPropertiesChangedSignal(bluez::kDevice, {"RSSI"});
}

// --- GATT ----------------------------------------------------------------------------------------

void BluezToyServer::AddCharacteristic(const std::string& serviceUuid, const std::string& uuid) {
  std::string service = Lower(serviceUuid);
  // Swaps the service alone. The characteristics keep their UUIDs, so a client that looks just at
  // those would still take the device for the toy.
  if (foreignService_ && service == Lower(BLEConstants::SERVICE_UUID)) service = "0000ffe0-0000-1000-8000-00805f9b34fb";
  auto s = std::find_if(services_.begin(), services_.end(), [&](const auto& x) { return x->uuid == service; });
  if (s == services_.end()) {
    auto made = std::make_unique<Service>();
    made->uuid = service;
    // Services and characteristics draw from one counter. Starting at 1, the first service is
    // service0001, its first characteristic char0002 and the next one char0003.
    made->path = fmt::format("{}/service{:04x}", DevicePath(), nextHandle_++);
    made->object = sdbus::createObject(connection_, made->path);
    const char* I = bluez::kGattService;
    made->object->registerProperty("UUID").onInterface(I).withGetter([u = made->uuid] { return u; });
    made->object->registerProperty("Primary").onInterface(I).withGetter([] { return true; });
    made->object->registerProperty("Device").onInterface(I).withGetter([this] { return sdbus::ObjectPath(DevicePath()); });
    made->object->finishRegistration();
    made->object->emitInterfacesAddedSignal();
    services_.push_back(std::move(made));
    // push_back may have moved the vector's storage, so the iterator is taken anew.
    s = services_.end() - 1;
  }
  auto c = std::make_unique<Characteristic>();
  c->uuid = Lower(uuid);
  c->service = (*s)->path;
  c->path = fmt::format("{}/char{:04x}", (*s)->path, nextHandle_++);
  c->flags = FlagsFor(c->uuid);
  c->object = sdbus::createObject(connection_, c->path);
  // Stays valid when c moves into characteristics_ below, since the move hands over the pointer
  // and leaves the struct in place.
  Characteristic* ch = c.get();
  auto& o = *c->object;
  const char* I = bluez::kCharacteristic;
  o.registerProperty("UUID").onInterface(I).withGetter([ch] { return ch->uuid; });
  o.registerProperty("Service").onInterface(I).withGetter([ch] { return sdbus::ObjectPath(ch->service); });
  o.registerProperty("Value").onInterface(I).withGetter([ch] { return ch->value; });
  o.registerProperty("Notifying").onInterface(I).withGetter([ch] { return ch->notifying; });
  o.registerProperty("Flags").onInterface(I).withGetter([ch] { return ch->flags; });
  o.registerMethod("ReadValue").onInterface(I).withInputParamNames("options").withOutputParamNames("value").implementedAs(
      [ch](const VariantMap&) {
        if (std::find(ch->flags.begin(), ch->flags.end(), "read") == ch->flags.end()) {
          throw Fail(bluez::kErrorNotPermitted, "Read not permitted");
        }
        return ch->value;
      });
  o.registerMethod("WriteValue")
      .onInterface(I)
      .withInputParamNames("value", "options")
      .implementedAs([this, ch](sdbus::Result<>&& result, const std::vector<uint8_t>& value, const VariantMap& options) {
        if (Hanging("WriteValue")) return held_.push_back(std::make_shared<Held>(Held{"WriteValue", std::move(result)}));
        if (!connected_) return result.returnError(Fail(bluez::kErrorFailed, "Not connected"));
        // A write without a type option counts as a request and needs the write flag, which
        // FlagsFor gives to no characteristic. The write characteristic therefore takes type
        // "command", and a call with empty options gets NotSupported.
        std::string type = "request";
        if (auto it = options.find("type"); it != options.end()) type = it->second.get<std::string>();
        const auto has = [ch](std::string_view f) { return std::find(ch->flags.begin(), ch->flags.end(), f) != ch->flags.end(); };
        if ((type == "command" && !has("write-without-response")) || (type != "command" && !has("write"))) {
          return result.returnError(Fail(bluez::kErrorNotSupported, "Operation is not supported"));
        }
        toy_.Write(value);
        result.returnResults();
      });
  o.registerMethod("StartNotify").onInterface(I).implementedAs([this, ch](sdbus::Result<>&& result) {
    if (Hanging("StartNotify")) return held_.push_back(std::make_shared<Held>(Held{"StartNotify", std::move(result)}));
    if (!connected_) return result.returnError(Fail(bluez::kErrorFailed, "Not connected"));
    if (std::find(ch->flags.begin(), ch->flags.end(), "notify") == ch->flags.end()) {
      return result.returnError(Fail(bluez::kErrorNotSupported, "Operation is not supported"));
    }
    // Every successful start counts as a session, and the toy is told at the first and the last:
    // after two starts, the first StopNotify takes the count from 2 to 1 and changes nothing else,
    // the second reaches 0 and unsubscribes.
    ++notifySessions_;
    if (!ch->notifying) {
      ch->notifying = true;
      ch->object->emitPropertiesChangedSignal(bluez::kCharacteristic, {"Notifying"});
      toy_.Subscribe(true);
    }
    result.returnResults();
  });
  o.registerMethod("StopNotify").onInterface(I).implementedAs([this, ch](sdbus::Result<>&& result) {
    if (Hanging("StopNotify")) return held_.push_back(std::make_shared<Held>(Held{"StopNotify", std::move(result)}));
    // The test for zero also keeps the decrement below from going under it.
    if (!ch->notifying || notifySessions_ == 0) return result.returnError(Fail(bluez::kErrorFailed, "No notify session started"));
    if (--notifySessions_ == 0) {
      ch->notifying = false;
      ch->object->emitPropertiesChangedSignal(bluez::kCharacteristic, {"Notifying"});
      toy_.Subscribe(false);
    }
    result.returnResults();
  });
  o.finishRegistration();
  o.emitInterfacesAddedSignal();
  characteristics_.push_back(std::move(c));

  const auto seen = [this](std::string_view u) {
    return std::any_of(characteristics_.begin(), characteristics_.end(), [&](const auto& x) { return x->uuid == Lower(u); });
  };
  // Sent once per link, as soon as both characteristics exist, in whichever order they came. Both
  // are on the bus by then, so a client that reads the object tree on this signal finds them.
  if (!resolved_ && seen(BLEConstants::WRITE_CHARACTERISTIC) && seen(BLEConstants::SUBSCRIBE_CHARACTERISTIC)) {
    resolved_ = true;
    device_->emitPropertiesChangedSignal(bluez::kDevice, {"ServicesResolved"});
  }
}

// Each removal is signalled while its object still exists, so the lists are cleared after their
// loops. The counter restarts so that the next link numbers its paths from the beginning.
void BluezToyServer::RemoveGatt() {
  for (auto it = characteristics_.rbegin(); it != characteristics_.rend(); ++it) (*it)->object->emitInterfacesRemovedSignal();
  characteristics_.clear();
  for (auto it = services_.rbegin(); it != services_.rend(); ++it) (*it)->object->emitInterfacesRemovedSignal();
  services_.clear();
  nextHandle_ = 1;
}

// May run twice for one ending, once from the caller of toy_.Disconnect() and once from a
// Disconnected output: the second pass finds nothing to answer or remove and sends no signal.
void BluezToyServer::EndLink(const std::string& why) {
  if (connecting_) {
    connecting_->result.returnError(Fail(bluez::kErrorFailed, why));
    connecting_.reset();
  }
  notifySessions_ = 0;
  RemoveGatt();
  const bool was = connected_;
  connected_ = false;
  if (!device_) {
    resolved_ = false;
    return;
  }
  // The list holds names alone. The values are read through the getters when the signal is sent,
  // so both flags are lowered before that. An attempt that failed before the link was up sends no
  // Connected change.
  std::vector<std::string> changed;
  if (resolved_) changed.push_back("ServicesResolved");
  resolved_ = false;
  if (was) changed.push_back("Connected");
  if (!changed.empty()) device_->emitPropertiesChangedSignal(bluez::kDevice, changed);
}

// A D-Bus error in one of these steps is printed and ends the handling of this output; it does not
// travel back into the toy.
void BluezToyServer::OnToyOutput(const ToyOutput& output) {
  try {
    switch (output.kind) {
      case ToyOutput::Kind::Advertised:
        if (adapter_ && powered_ && discovering_) Heard();
        break;
      case ToyOutput::Kind::Connected:
        // A link reported with no Connect waiting is ignored, for instance when EndLink has
        // already failed that call.
        if (!connecting_ || !device_) break;
        connected_ = true;
        // Goes out before the reply, so the caller has received the Connected change by the time
        // its Connect returns.
        device_->emitPropertiesChangedSignal(bluez::kDevice, {"Connected"});
        connecting_->result.returnResults();
        connecting_.reset();
        break;
      case ToyOutput::Kind::Characteristic:
        if (connected_) AddCharacteristic(output.service, output.characteristic);
        break;
      case ToyOutput::Kind::Notification:
        for (auto& c : characteristics_) {
          if (c->uuid != Lower(output.characteristic) || !c->notifying) continue;
          // Stored before the signal, which takes its data from the Value getter. A characteristic
          // without notifications keeps its old value.
          c->value = output.data;
          c->object->emitPropertiesChangedSignal(bluez::kCharacteristic, {"Value"});
        }
        break;
      case ToyOutput::Kind::Disconnected:
        // The reason reaches a client as the error text of a Connect that still waits; on an
        // established link it is not sent.
        EndLink(output.reason.empty() ? "le-connection-abort-by-remote" : output.reason);
        break;
    }
  } catch (const sdbus::Error& e) {
    fmt::print(stderr, "doda-toy: D-Bus: {}: {}\n", e.getName(), e.getMessage());
  }
}
