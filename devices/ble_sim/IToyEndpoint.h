#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "toy/ToyControls.h"
#include "toy/ToyOutput.h"
#include "toy/VirtualToy.h"

// The toy as the simulated radio reaches it: the phone's side of the air, the toy's outputs and
// its controls. Implemented by a virtual toy in this process and by a doda-toy process behind a
// Unix socket.
class IToyEndpoint {
 public:
  virtual ~IToyEndpoint() = default;

  virtual void StartScan() = 0;
  virtual void StopScan() = 0;
  virtual void Connect() = 0;
  virtual void Disconnect() = 0;
  virtual void Subscribe(bool on) = 0;
  virtual void Write(std::span<const uint8_t> data) = 0;
  // Moves the toy on to now (the host's clock) and appends every output due by then.
  virtual void Advance(double now, std::vector<ToyOutput>& out) = 0;
  // Runs a control line (ToyControls); a malformed line fails at once.
  virtual ToyControls::Result Control(std::string_view line) = 0;
  // The toy's state as last known (nullopt: a toy process not reached).
  virtual std::optional<VirtualToy::State> state() const = 0;
  // What the toy took in over its links so far (nullopt: not known, a toy in another process).
  virtual std::optional<VirtualToy::Received> received() const = 0;
  // The toy's address as last known (empty: not known yet).
  virtual std::string address() const = 0;
  // Where the toy's log lines go.
  virtual void SetLogSink(std::function<void(std::string_view)> sink) = 0;
  // Moves on whenever the toy's state may have changed (a call, a control, a timer that fell
  // due): whoever shows the state looks at it again only then.
  virtual uint64_t changes() const = 0;
  // When the toy next needs an Advance, on the host's clock (infinity: not before the next call).
  virtual double nextDue() const = 0;
  // A descriptor that turns readable when the toy has something to say, for a host that sleeps
  // at rest to wait on beside nextDue (-1: none, nextDue covers everything).
  virtual int waitFd() const { return -1; }
};
