/*
 * Carries the app's radio requests to the page's DodaWeb.ble object through small JavaScript
 * functions, and turns the page's answers into the callbacks the app gave. A request stores its
 * callbacks first, in the object or in the Link of its address, and then calls the page, so that
 * an answer finds them in place. Answers come in through Event(), which queues the work for the
 * engine's main thread and looks the link up there. A scan is accepted only after a successful
 * Initialize, and a link lasts from the connect request until a disconnect from either side or
 * DeInitialize.
 */
#include "hosts/web/WebBluetoothCentral.h"

#include <cctype>

#include <emscripten.h>
#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "toy/ToyIdentity.h"

EM_JS(void, doda_web_ble_init, (), { DodaWeb.ble.init(); });
// The service list crosses as one comma-separated string. The filter drops empty entries, because
// splitting "" in JavaScript gives one empty string and not an empty list.
EM_JS(void, doda_web_ble_scan, (const char* name, const char* services), {
  DodaWeb.ble.scan(UTF8ToString(name), UTF8ToString(services).split(",").filter(function (s) { return s; }));
});
EM_JS(void, doda_web_ble_stop_scan, (), { DodaWeb.ble.stopScan(); });
EM_JS(int, doda_web_ble_scan_need, (), { return DodaWeb.ble.need(); });
EM_JS(void, doda_web_ble_look, (), { DodaWeb.ble.tryChooser(); });
EM_JS(void, doda_web_ble_connect, (const char* address), { DodaWeb.ble.connect(UTF8ToString(address)); });
EM_JS(void, doda_web_ble_subscribe, (const char* address, const char* service, const char* characteristic, int on), {
  DodaWeb.ble.subscribe(UTF8ToString(address), UTF8ToString(service), UTF8ToString(characteristic), on);
});
// slice() copies the bytes out of the program's memory before the page gets them, so a write the
// page carries out later doesn't depend on the caller's buffer.
EM_JS(void, doda_web_ble_write,
      (const char* address, const char* service, const char* characteristic, const uint8_t* data, int size,
       int withResponse),
      {
        DodaWeb.ble.write(UTF8ToString(address), UTF8ToString(service), UTF8ToString(characteristic),
                          HEAPU8.slice(data, data + size), withResponse);
      });
EM_JS(void, doda_web_ble_disconnect, (const char* address), { DodaWeb.ble.disconnect(UTF8ToString(address)); });

namespace {

WebBluetoothCentral* gCentral = nullptr;

// UUIDs are lowered before they go to the page or become map keys. Event() looks characteristics
// up as they arrive, so the page has to answer in lower case too. The cast to unsigned char
// matters: std::tolower is undefined for negative values other than EOF.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

WebBluetoothCentral::WebBluetoothCentral() { gCentral = this; }

WebBluetoothCentral::~WebBluetoothCentral() {
  // Clears the pointer only if it is still this object's, so a central made later stays
  // registered.
  if (gCentral == this) gCentral = nullptr;
}

WebBluetoothCentral* WebBluetoothCentral::instance() { return gCentral; }

// Without a current engine there is no queue, and fn is dropped without being run.
void WebBluetoothCentral::Post(std::function<void()> fn) {
  if (engine::Engine* e = engine::Engine::current()) e->mainThread().Post(std::move(fn));
}

void WebBluetoothCentral::PostError(Error error, std::string text) {
  // onError_ is read when the task runs, not when it is queued, so a handler set in between gets
  // the error. The task uses this, so the central must outlive the queue that runs it.
  Post([this, error, text = std::move(text)] {
    if (onError_) onError_(error, text);
  });
}

void WebBluetoothCentral::Initialize(bool, bool, std::function<void()> onSuccess, ErrorCallback onError) {
  // Both callbacks are stored before the page is asked. initialized_ changes only when the
  // Initialized answer is handled, so returning from here does not yet mean that a scan will be
  // accepted.
  onInitialized_ = std::move(onSuccess);
  onError_ = std::move(onError);
  doda_web_ble_init();
}

engine::IBLECentral::Condition WebBluetoothCentral::condition() const {
  // Asks the page afresh on each call and keeps no copy: 1 means a tap is needed, 2 means no radio
  // can be reached, and other values give the default condition.
  switch (doda_web_ble_scan_need()) {
    case 1: return {Error::None, "", ScanNeed::Tap};
    case 2: return {Error::AdapterMissing, "", ScanNeed::Unreachable};
    default: return {};
  }
}

void WebBluetoothCentral::LookForToy() { doda_web_ble_look(); }

void WebBluetoothCentral::DeInitialize(std::function<void()> onDone) {
  StopScan();
  for (auto& [address, link] : links_) doda_web_ble_disconnect(address.c_str());
  // With the links gone, Disconnected answers that arrive later find nothing, so the onDisconnect
  // callbacks are not called for a shutdown the app asked for. Clearing initialized_ refuses scans
  // until another Initialize succeeds.
  links_.clear();
  initialized_ = false;
  if (onDone) Post(std::move(onDone));
}

void WebBluetoothCentral::ScanForPeripheralsWithServices(const std::vector<std::string>& serviceUUIDs,
                                                         DeviceCallback onDevice, bool, bool, int) {
  // A refused scan leaves a log line and nothing else: onError_ is not called, and the device
  // callback of an earlier scan stays in place.
  if (!initialized_) {
    Log("scan refused: the radio is not initialized");
    return;
  }
  onDevice_ = std::move(onDevice);
  std::string services;
  // The comma goes in front of each entry but the first: {"AB", "CD"} becomes "ab,cd".
  for (const std::string& s : serviceUUIDs) services += (services.empty() ? "" : ",") + Lower(s);
  if (services.empty()) services = std::string(ToyIdentity::kService);
  doda_web_ble_scan(std::string(ToyIdentity::kName).c_str(), services.c_str());
}

void WebBluetoothCentral::StopScan() { doda_web_ble_stop_scan(); }

void WebBluetoothCentral::ConnectToPeripheral(const std::string& address, TextCallback onConnect,
                                              ServiceCallback onService, CharacteristicCallback onCharacteristic,
                                              TextCallback onDisconnect) {
  // Replaces a link already held for this address, together with its subscriptions and its waiting
  // write callbacks. It is stored before the page is asked, since the Connected, Service and
  // Characteristic answers are dropped when no link is found.
  links_[address] = Link{std::move(onConnect), std::move(onService), std::move(onCharacteristic),
                         std::move(onDisconnect), {}, {}, {}};
  doda_web_ble_connect(address.c_str());
}

void WebBluetoothCentral::SubscribeCharacteristicWithDeviceAddress(const std::string& address,
                                                                   const std::string& service,
                                                                   const std::string& characteristic,
                                                                   TextCallback onState, DataCallback onData) {
  auto it = links_.find(address);
  if (it == links_.end()) {
    PostError(Error::NotConnected, "Failed to set characteristic notification");
    return;
  }
  std::string c = Lower(characteristic);
  // Both callbacks are kept under the lowered UUID. Subscribing again to the same characteristic
  // replaces them.
  it->second.onData[c] = std::move(onData);
  it->second.onSubscribed[c] = std::move(onState);
  doda_web_ble_subscribe(address.c_str(), Lower(service).c_str(), c.c_str(), 1);
}

void WebBluetoothCentral::UnSubscribeCharacteristic(const std::string& address, const std::string& service,
                                                    const std::string& characteristic, TextCallback onDone) {
  // The callback is removed first, so Data answers still in the queue are dropped. The page is
  // asked even when the link is unknown, and onDone is queued without waiting for the page's
  // answer. It gets the UUID in the caller's spelling, not the lowered one.
  auto it = links_.find(address);
  std::string c = Lower(characteristic);
  if (it != links_.end()) it->second.onData.erase(c);
  doda_web_ble_subscribe(address.c_str(), Lower(service).c_str(), c.c_str(), 0);
  if (onDone) Post([onDone = std::move(onDone), characteristic] { onDone(characteristic); });
}

// An empty onWritten is queued as well. Event() takes one entry for each Written answer, so
// leaving a blank one out would hand later answers to the wrong callbacks.
void WebBluetoothCentral::WriteCharacteristic(const std::string& address, const std::string& service,
                                              const std::string& characteristic, std::span<const uint8_t> data,
                                              bool withResponse, TextCallback onWritten) {
  auto it = links_.find(address);
  if (it == links_.end()) {
    PostError(Error::NotConnected, "Failed to write characteristic");
    return;
  }
  // The page writes in order, one at a time: the answers come back in the same order.
  it->second.onWritten.push_back(std::move(onWritten));
  doda_web_ble_write(address.c_str(), Lower(service).c_str(), Lower(characteristic).c_str(), data.data(),
                     static_cast<int>(data.size()), withResponse);
}

void WebBluetoothCentral::DisconnectPeripheral(const std::string& address, TextCallback onDone) {
  // The link is gone for the app at once: the browser's disconnect event then finds no link.
  links_.erase(address);
  // The page is asked even if no link was held. onDone is queued at once and doesn't wait for the
  // browser, and the link's own onDisconnect went with the erased link, so it is not called.
  doda_web_ble_disconnect(address.c_str());
  if (onDone) Post([onDone = std::move(onDone), address] { onDone(address); });
}

void WebBluetoothCentral::Log(const std::string& text) { engine::Debug::Log(fmt::format("Web Bluetooth: {}", text)); }

void WebBluetoothCentral::Event(EventKind kind, const std::string& address, const std::string& text,
                                const std::string& extra, std::vector<uint8_t> data) {
  // The arguments are captured by value because they are used after this call has returned. The
  // link is looked up when the task runs, so one dropped while the answer was queued is not
  // called.
  Post([this, kind, address, text, extra, data = std::move(data)] {
    auto link = links_.find(address);
    switch (kind) {
      case EventKind::Initialized:
        // An empty text means success. A failed attempt also sets the flag back to false, even if
        // an earlier one had succeeded.
        initialized_ = text.empty();
        if (text.empty()) {
          if (onInitialized_) onInitialized_();
        } else if (onError_) {
          // The page says no radio only when the browser has no Web Bluetooth at all.
          onError_(doda_web_ble_scan_need() == 2 ? Error::AdapterMissing : Error::AdapterOff, text);
        }
        break;
      case EventKind::Device:
        Log(fmt::format("found {} ({})", text, address));
        if (onDevice_) onDevice_(address, text);
        break;
      case EventKind::Connected:
        if (link != links_.end() && link->second.onConnect) link->second.onConnect(address);
        break;
      case EventKind::Service:
        if (link != links_.end() && link->second.onService) link->second.onService(address, text);
        break;
      case EventKind::Characteristic:
        if (link != links_.end() && link->second.onCharacteristic) link->second.onCharacteristic(address, text, extra);
        break;
      case EventKind::Subscribed: {
        // A failure is reported before the link is checked, so it reaches onError_ even when the
        // link is already gone. The subscription's own callback is not called for it.
        if (!text.empty()) {
          Log(fmt::format("notifications of {} failed: {}", extra, text));
          if (onError_) onError_(Error::OperationFailed, "Failed to set characteristic notification");
          break;
        }
        if (link == links_.end()) break;
        auto cb = link->second.onSubscribed.find(extra);
        if (cb != link->second.onSubscribed.end() && cb->second) cb->second(extra);
        break;
      }
      case EventKind::Data: {
        if (link == links_.end()) break;
        auto cb = link->second.onData.find(extra);
        if (cb != link->second.onData.end() && cb->second) cb->second(address, extra, data);
        break;
      }
      case EventKind::Written: {
        if (link == links_.end() || link->second.onWritten.empty()) break;
        // The oldest entry belongs to this answer: with writes A and B waiting, the first answer
        // takes A and leaves B in front. It is moved out and erased before it is called, so the
        // callback may write again or drop the link without destroying itself.
        TextCallback cb = std::move(link->second.onWritten.front());
        link->second.onWritten.erase(link->second.onWritten.begin());
        // A failed write has used up its entry too, which keeps later answers in step. The app
        // hears of it through onError_, not through the write's callback.
        if (!text.empty()) {
          Log(fmt::format("write to {} failed: {}", extra, text));
          if (onError_) onError_(Error::OperationFailed, "Failed to write characteristic");
        } else if (cb) {
          cb(extra);
        }
        break;
      }
      case EventKind::Disconnected: {
        if (link == links_.end()) break;
        // The callback is taken out and the link erased before the call, so the callback can
        // connect to the same address again without its new link being erased here.
        TextCallback cb = std::move(link->second.onDisconnect);
        links_.erase(link);
        Log(fmt::format("link to {} lost ({})", address, text));
        if (cb) cb(address);
        break;
      }
      case EventKind::Error:
        Log(text);
        if (onError_) onError_(Error::OperationFailed, text);
        break;
    }
  });
}
