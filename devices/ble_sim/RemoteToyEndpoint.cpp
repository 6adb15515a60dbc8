/*
 * Turns the radio's calls into ToyWire messages for another process and turns what that process
 * sends back into outputs, state and log lines. Calls send at once when the socket is up;
 * connecting, reading and noticing a loss happen in Advance. The wanted flags outlive single
 * calls, so that a loss can end the link and a reconnect can resume the scan.
 */
#include "devices/ble_sim/RemoteToyEndpoint.h"

#include <limits>

#include <fmt/format.h>

namespace {

ToyWire::Message Message(ToyWire::Type type) {
  ToyWire::Message m;
  m.type = type;
  return m;
}

}  // namespace

RemoteToyEndpoint::RemoteToyEndpoint(std::string path, double retryInterval)
    : path_(std::move(path)), retryInterval_(retryInterval) {}

void RemoteToyEndpoint::Log(std::string_view line) {
  if (log_) log_(line);
}

// Without a socket the message is dropped, not queued; only a wanted scan is asked for again
// later.
void RemoteToyEndpoint::Send(ToyWire::Message message) {
  if (!socket_.valid()) return;
  std::vector<uint8_t> bytes;
  ToyWire::Append(bytes, message);
  socket_.Send(bytes);
}

void RemoteToyEndpoint::StartScan() {
  scanWanted_ = true;
  Send(Message(ToyWire::Type::StartScan));
}

void RemoteToyEndpoint::StopScan() {
  scanWanted_ = false;
  Send(Message(ToyWire::Type::StopScan));
}

void RemoteToyEndpoint::Connect() {
  if (!socket_.valid()) {
    // There is no output vector here, so the next Advance reports the failure; nextDue makes that
    // Advance due at once.
    connectFailed_ = true;
    return;
  }
  // Set on the request, not on an answer, so losing the process while it is still connecting also
  // yields a Disconnected.
  linkWanted_ = true;
  Send(Message(ToyWire::Type::Connect));
}

void RemoteToyEndpoint::Disconnect() {
  linkWanted_ = false;
  Send(Message(ToyWire::Type::Disconnect));
}

void RemoteToyEndpoint::Subscribe(bool on) {
  auto m = Message(ToyWire::Type::Subscribe);
  m.flag = on ? 1 : 0;
  Send(std::move(m));
}

void RemoteToyEndpoint::Write(std::span<const uint8_t> data) {
  auto m = Message(ToyWire::Type::Write);
  m.data.assign(data.begin(), data.end());
  Send(std::move(m));
}

// Leaves nextTry_ to the caller, which knows the time, and keeps scanWanted_ for the reconnect.
void RemoteToyEndpoint::Lost(std::string_view why, std::vector<ToyOutput>& out) {
  Log(fmt::format("toy process lost ({})", why));
  socket_.Close();
  // A partial message may be large: its memory goes with the toy process.
  std::vector<uint8_t>().swap(in_);
  state_.reset();
  if (linkWanted_) {
    linkWanted_ = false;
    ToyOutput down;
    down.kind = ToyOutput::Kind::Disconnected;
    down.reason = "toy process gone";
    out.push_back(std::move(down));
  }
}

double RemoteToyEndpoint::nextDue() const {
  if (!socket_.valid()) return connectFailed_ ? lastAdvance_ : nextTry_;
  // waitFd only signals incoming data, so unsent output needs a timed Advance: after one at 2.0
  // the next is due at 2.1.
  if (socket_.hasPendingOutput()) return lastAdvance_ + kPollInterval;
  return std::numeric_limits<double>::infinity();
}

void RemoteToyEndpoint::Advance(double now, std::vector<ToyOutput>& out) {
  lastAdvance_ = now;
  const bool wasReached = socket_.valid();
  const std::size_t before = in_.size();
  // Whatever this call read or lost, the toy's state may have changed with it.
  struct Count {
    RemoteToyEndpoint& self;
    bool wasReached;
    std::size_t before;
    bool read = false;
    // Runs on every return path and counts at most once per Advance.
    ~Count() {
      if (read || self.socket_.valid() != wasReached || self.in_.size() != before) ++self.advances_;
    }
  } count{*this, wasReached, before};
  if (connectFailed_) {
    connectFailed_ = false;
    ToyOutput down;
    down.kind = ToyOutput::Kind::Disconnected;
    down.reason = "toy process not reachable";
    out.push_back(std::move(down));
  }
  if (!socket_.valid()) {
    if (now < nextTry_) return;
    // Set before the attempt, so a failed one waits too: tried at 5.0 with an interval of 1.0, an
    // Advance at 5.4 returns early and one at 6.0 tries again.
    nextTry_ = now + retryInterval_;
    std::string error;
    socket_ = UnixSocket::Connect(path_, error);
    if (!socket_.valid()) return;
    Log(fmt::format("reached the toy at {}", path_));
    // A scan running on this side goes on with the toy that is back.
    if (scanWanted_) Send(Message(ToyWire::Type::StartScan));
  }
  if (!socket_.Flush()) {
    Lost("write failed", out);
    nextTry_ = now + retryInterval_;
    return;
  }
  const std::size_t held = in_.size();
  const bool open = socket_.Receive(in_);
  // Sizes are compared before parsing: 40 bytes that arrive in an empty buffer and are all
  // consumed leave it empty again, which the destructor's own comparison would miss.
  count.read = in_.size() != held || !open;
  ToyWire::Message m;
  std::string error;
  for (;;) {
    const auto taken = ToyWire::TakeMessage(in_, m, error);
    // The unfinished rest stays in in_ until a later Advance completes it.
    if (taken == ToyWire::Take::Incomplete) break;
    if (taken == ToyWire::Take::Malformed) {
      Lost(error, out);
      nextTry_ = now + retryInterval_;
      return;
    }
    if (auto output = ToyWire::ToOutput(m)) {
      // Outputs read in one Advance share the host's time; their order in out is the order
      // received.
      output->time = now;
      if (output->kind == ToyOutput::Kind::Advertised) address_ = output->address;
      // The link's end is already reported, so a later Lost must not add a second Disconnected.
      if (output->kind == ToyOutput::Kind::Disconnected) linkWanted_ = false;
      out.push_back(std::move(*output));
      continue;
    }
    switch (m.type) {
      case ToyWire::Type::State:
        if (auto s = ToyWire::DecodeState(m.data)) state_ = std::move(*s);
        break;
      case ToyWire::Type::Log:
        Log(m.a);
        break;
      case ToyWire::Type::ControlAnswer:
        if (!m.a.empty()) Log(m.flag ? m.a : "control failed: " + m.a);
        break;
      default:
        break;  // a message of a newer toy
    }
  }
  // Handled after the loop, so messages that came before the close are delivered ahead of the
  // Disconnected.
  if (!open) {
    Lost("closed", out);
    nextTry_ = now + retryInterval_;
  }
}

ToyControls::Result RemoteToyEndpoint::Control(std::string_view line) {
  std::string error;
  const auto control = ToyControls::Parse(line, error);
  if (!control) return {false, error};
  // The two questions are answered here: the list, and the state the toy last sent.
  if (control->word == "help") return {true, std::string(ToyControls::Help())};
  if (control->word == "state") {
    if (!state_) return {false, "the toy process is not reached"};
    return {true, VirtualToy::Describe(*state_)};
  }
  if (!socket_.valid()) return {false, "the toy process is not reached"};
  auto m = Message(ToyWire::Type::Control);
  m.a = line;
  Send(std::move(m));
  // Returns before the process has run the line; its outcome arrives later as a ControlAnswer and
  // goes to the log.
  return {};
}

std::optional<VirtualToy::State> RemoteToyEndpoint::state() const { return state_; }
