/*
 * Sends control lines to the toy's D-Bus object as blocking calls and passes the toy's Log signals
 * to a sink. Both use the connection that the BluezCentral owns, so the match held here has to go
 * before that connection does; the watcher set in SetLogSink sees to this whenever the connection
 * changes.
 */
#include "devices/ble_bluez/BluezToyControls.h"

#include <fmt/format.h>
#include <sdbus-c++/sdbus-c++.h>

#include <chrono>

#include "devices/ble_bluez/BluezCentral.h"
#include "devices/ble_bluez/BluezNames.h"

BluezToyControls::BluezToyControls(BluezCentral& central) : central_(central) {}

BluezToyControls::~BluezToyControls() {
  // The watcher captures this, so it is taken back before the members it uses are destroyed.
  central_.SetConnectionWatcher(nullptr);
  match_.reset();
}

BluezToyControls::Result BluezToyControls::Run(std::string_view line) {
  std::string error;
  sdbus::IConnection* connection = central_.connection(&error);
  if (!connection) return {false, error};
  try {
    auto proxy = sdbus::createProxy(*connection, bluez::kToyBus, bluez::kToyPath);
    bool ok = false;
    std::string text;
    proxy->callMethod("Control")
        .onInterface(bluez::kToyControl)
        .withTimeout(std::chrono::seconds(2))
        .withArguments(std::string(line))
        .storeResultsTo(ok, text);
    // ok is the toy's own verdict: a refused line is still an answered call, with the reason in
    // text.
    return {ok, text};
  } catch (const sdbus::Error& e) {
    return {false, fmt::format("no virtual toy on this bus ({}: {})", e.getName(), e.getMessage())};
  }
}

void BluezToyControls::SetLogSink(std::function<void(std::string_view)> sink) {
  log_ = std::move(sink);
  // The match belongs to one connection: it goes before that connection does.
  central_.SetConnectionWatcher([this](sdbus::IConnection* connection) {
    match_.reset();
    if (connection) Listen(connection);
  });
  if (!match_) Listen(central_.connection());
}

void BluezToyControls::Listen(sdbus::IConnection* connection) {
  if (!connection) return;
  try {
    auto slot = connection->addMatch(
        fmt::format("type='signal',sender='{}',path='{}',interface='{}',member='Log'", bluez::kToyBus, bluez::kToyPath,
                    bluez::kToyControl),
        [this](sdbus::Message& message) {
          std::string line;
          message >> line;
          if (log_) log_(line);
        });
    // Hands the slot to match_ together with its deleter, so that resetting match_ removes the
    // match rule.
    match_ = std::shared_ptr<void>(slot.release(), slot.get_deleter());
  } catch (const sdbus::Error&) {
  }
}
