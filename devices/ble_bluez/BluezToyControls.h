#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class BluezCentral;
namespace sdbus {
class IConnection;
}

// The virtual toy's control surface where `doda-toy --bluez` serves it beside its stand-in
// org.bluez (interface org.doda.VirtualToy1 at /org/doda/toy): control lines and the toy's log
// lines. It shares the radio's connection, so the log lines arrive in the radio's Pump, in
// order with the link's own signals; when the radio reconnects to a lost bus, the log lines
// are asked for on the new connection. A real BlueZ has no such object: every control fails.
class BluezToyControls {
 public:
  struct Result {
    bool ok = true;
    std::string text;
  };

  explicit BluezToyControls(BluezCentral& central);
  ~BluezToyControls();
  BluezToyControls(const BluezToyControls&) = delete;
  BluezToyControls& operator=(const BluezToyControls&) = delete;

  // Runs one control line on the toy ("sensor lift", "state", "bluez adapter off"); waits for
  // the answer at most 2 s.
  Result Run(std::string_view line);
  // Where the toy's log lines go.
  void SetLogSink(std::function<void(std::string_view)> sink);

 private:
  void Listen(sdbus::IConnection* connection);

  BluezCentral& central_;
  std::function<void(std::string_view)> log_;
  std::shared_ptr<void> match_;
};
