#pragma once
#include <string>

#include "devices/ble_sim/IToyEndpoint.h"
#include "devices/ble_sim/UnixSocket.h"
#include "toy/ToyWire.h"

// A doda-toy process reached over its Unix socket, read in Advance (no threads). A host that
// sleeps at rest waits on the socket (waitFd): what the process sends wakes it. While the
// process is away the toy is not seen and a live link drops; the socket is tried again every
// retryInterval seconds of the host's clock.
class RemoteToyEndpoint : public IToyEndpoint {
 public:
  explicit RemoteToyEndpoint(std::string path, double retryInterval = 1.0);

  void StartScan() override;
  void StopScan() override;
  void Connect() override;
  void Disconnect() override;
  void Subscribe(bool on) override;
  void Write(std::span<const uint8_t> data) override;
  void Advance(double now, std::vector<ToyOutput>& out) override;
  ToyControls::Result Control(std::string_view line) override;
  std::optional<VirtualToy::State> state() const override;
  std::optional<VirtualToy::Received> received() const override { return std::nullopt; }
  std::string address() const override { return address_; }
  void SetLogSink(std::function<void(std::string_view)> sink) override { log_ = std::move(sink); }
  // Moves on with every Advance that read something, lost the process or reached it again.
  uint64_t changes() const override { return advances_; }
  // Connected: when output is still queued for the process, a poll interval after the last
  // Advance; else not before the socket turns readable. Away: the next try.
  double nextDue() const override;
  int waitFd() const override { return socket_.fd(); }
  static constexpr double kPollInterval = 0.1;

  // True while the socket to the toy process is up.
  bool reached() const { return socket_.valid(); }

 private:
  void Send(ToyWire::Message message);
  void Lost(std::string_view why, std::vector<ToyOutput>& out);
  void Log(std::string_view line);

  std::string path_;
  double retryInterval_;
  double nextTry_ = 0;
  uint64_t advances_ = 0;
  double lastAdvance_ = 0;
  UnixSocket socket_;
  std::vector<uint8_t> in_;
  std::function<void(std::string_view)> log_;
  bool scanWanted_ = false;
  bool linkWanted_ = false;
  bool connectFailed_ = false;
  std::string address_;
  std::optional<VirtualToy::State> state_;
};
