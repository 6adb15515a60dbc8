/*
 * Runs one toy from a poll loop and joins it to its outside world: a phone on a Unix socket or a
 * D-Bus bus, with typed commands beside either. The sinks set in the constructor carry what the
 * toy emits to the console and to the side being served, while the loop moves its clock and hands
 * it what arrives. Bytes from the phone gather in one buffer, are cut into messages and become
 * calls on the toy; answers and state changes go back through one send path. Socket and bus have a
 * loop each, and both end on the quit flag or the caller's stop value.
 */
#include "apps/doda-toy/DodaToyServer.h"

#include <fmt/format.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ostream>

#include <sdbus-c++/sdbus-c++.h>

#include "devices/ble_bluez_toy/BluezToyServer.h"
#include "toy/ToyControls.h"

namespace {

int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

VirtualToy::Settings SettingsFor(const DodaToyServer::Options& options) {
  VirtualToy::Settings settings;
  settings.seed = options.seed;
  return settings;
}

}  // namespace

std::string_view DodaToyServer::Usage() {
  return "usage: doda-toy --socket PATH [--seed N] [--state-file FILE]\n"
         "       doda-toy --bluez [--bus ADDRESS] [--no-adapter] [--powered-off] [--seed N] [--state-file FILE]\n"
         "  PATH's folder must be one only this user can enter (it is made 0700 when missing)\n"
         "  --state-file FILE  keeps the accepted phones and the alarm across runs (--accepted-file is the same)\n"
         "  --bluez        serve the toy as a stand-in org.bluez on a private D-Bus daemon's bus\n"
         "                 (--bus ADDRESS, else $DBUS_SYSTEM_BUS_ADDRESS; never the machine's own)\n"
         "  --no-adapter   start without an adapter; --powered-off: with the adapter switched off";
}

// An option with a value takes the next argument whatever it looks like. One left without its
// value at the end of the line falls through to the last branch and is reported there.
std::optional<DodaToyServer::Options> DodaToyServer::ParseArgs(std::span<const std::string_view> args,
                                                               std::string& error) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--socket" && hasValue) {
      options.socketPath = args[++i];
    } else if (arg == "--seed" && hasValue) {
      const std::string_view v = args[++i];
      // The whole text must be a number that fits options.seed: '12x' stops before the x, '-1'
      // does not parse and 4294967296 is out of range, so all three are refused.
      auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), options.seed);
      if (ec != std::errc() || end != v.data() + v.size()) {
        error = fmt::format("--seed needs a number, not '{}'", v);
        return std::nullopt;
      }
    } else if ((arg == "--state-file" || arg == "--accepted-file") && hasValue) {
      options.stateFile = args[++i];
    } else if (arg == "--bluez") {
      options.bluez = true;
    } else if (arg == "--bus" && hasValue) {
      options.bus = args[++i];
    } else if (arg == "--no-adapter") {
      options.noAdapter = true;
    } else if (arg == "--powered-off") {
      options.poweredOff = true;
    } else {
      error = fmt::format("unknown or incomplete option '{}'", arg);
      return std::nullopt;
    }
  }
  if (options.bluez) {
    if (!options.socketPath.empty()) {
      error = "--bluez and --socket exclude each other";
      return std::nullopt;
    }
    if (options.bus.empty()) {
      const char* env = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
      if (env) options.bus = env;
    }
    // The machine's system bus has a real BlueZ (or will): a stand-in must never take its name.
    if (options.bus.empty() || options.bus.find("/run/dbus/system_bus_socket") != std::string::npos ||
        options.bus.find("/var/run/dbus/system_bus_socket") != std::string::npos) {
      error = "--bluez needs the address of a private dbus-daemon (--bus ADDRESS or DBUS_SYSTEM_BUS_ADDRESS), "
              "never the machine's system bus";
      return std::nullopt;
    }
    return options;
  }
  if (options.socketPath.empty()) {
    error = "--socket PATH is required";
    return std::nullopt;
  }
  return options;
}

// toy_ takes its seed from options_, which works because options_ is declared first and so is
// built first. Both sinks capture this, so the object must stay where it is.
DodaToyServer::DodaToyServer(Options options, std::ostream& out, bool interactive)
    : options_(std::move(options)), out_(out), interactive_(interactive), toy_(SettingsFor(options_)) {
  startNs_ = SteadyNs();
  toy_.SetLogSink([this](std::string_view line) {
    Print(fmt::format("Toy: {}", line));
    // bluez_ is null in socket mode, while ServeBluez is still building it and after the bus is
    // lost. Send in turn does nothing under --bluez, where phone_ is never connected.
    if (bluez_) bluez_->OnToyLog(line);
    ToyWire::Message m;
    m.type = ToyWire::Type::Log;
    m.a = line;
    Send(m);
  });
  toy_.SetOutputSink([this](const ToyOutput& output) {
    if (bluez_) {
      bluez_->OnToyOutput(output);
    } else {
      Send(ToyWire::FromOutput(output));
    }
  });
  if (!options_.stateFile.empty()) {
    memory_.emplace(options_.stateFile, [this](std::string_view line) { Print(fmt::format("doda-toy: {}", line)); });
    memory_->Attach(toy_);
  }
}

DodaToyServer::~DodaToyServer() {
  bluez_.reset();
  bus_.reset();
  phone_.Close();
  // Only a socket this object listens on is unlinked: after a failed Listen the file at that path
  // may belong to another running toy.
  if (listener_.valid()) {
    listener_.Close();
    ::unlink(options_.socketPath.c_str());
  }
}

double DodaToyServer::Now() const { return static_cast<double>(SteadyNs() - startNs_) / 1e9; }

// std::endl flushes, so a program watching the redirected output sees each line as soon as it is
// printed.
void DodaToyServer::Print(std::string_view line) { out_ << line << std::endl; }

void DodaToyServer::Prompt() {
  if (interactive_) out_ << "doda-toy> " << std::flush;
}

// With no phone the message is dropped, not kept for the next one. The outcome of a send is not
// looked at here; the poll loop drops the phone when Flush fails.
void DodaToyServer::Send(const ToyWire::Message& message) {
  if (!phone_.valid()) return;
  std::vector<uint8_t> bytes;
  ToyWire::Append(bytes, message);
  phone_.Send(bytes);
}

void DodaToyServer::Command(std::string_view line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  if (line.empty()) return;
  if (line == "quit" || line == "exit") {
    quit_ = true;
    return;
  }
  if (line == "help") {
    Print(fmt::format("{}\n{}quit                        stop the toy and remove its socket", ToyControls::Help(),
                      bluez_ ? std::string(BluezToyServer::Help()) + "\n" : std::string()));
    return;
  }
  const auto result = bluez_ ? bluez_->Control(line) : ToyControls::Run(toy_, line);
  if (!result.ok) {
    Print(fmt::format("error: {}", result.text));
  } else if (!result.text.empty()) {
    Print(result.text);
  }
}

// The phone is closed before the toy is unlinked, so log lines and outputs caused by StopScan and
// Disconnect find no phone in Send and are dropped. Clearing sentState_ makes the next phone get
// the state even if nothing changed since.
void DodaToyServer::DropPhone(std::string_view why) {
  Print(fmt::format("doda-toy: phone gone ({})", why));
  phone_.Close();
  // A partial message can be large (up to the wire's limit): its memory goes with the phone.
  std::vector<uint8_t>().swap(in_);
  sentState_.reset();
  toy_.StopScan();
  toy_.Disconnect();
}

void DodaToyServer::TakePhone(UnixSocket incoming) {
  const auto uid = incoming.PeerUid();
  if (!uid || *uid != ::geteuid()) {
    Print(fmt::format("doda-toy: refused a connection from user {}", uid ? std::to_string(*uid) : "unknown"));
    return;
  }
  // A phone whose process ended may not have been noticed yet: look before refusing.
  if (phone_.valid() && (!phone_.Receive(in_) || !phone_.Flush())) DropPhone("closed");
  // The phone already linked wins. Bytes that the look above read from it stay in in_, and the
  // poll loop handles them right after this call.
  if (phone_.valid()) {
    Print("doda-toy: refused a second phone (one is connected)");
    return;
  }
  phone_ = std::move(incoming);
  Print("doda-toy: phone connected");
}

void DodaToyServer::OnMessage(const ToyWire::Message& m) {
  using T = ToyWire::Type;
  switch (m.type) {
    case T::StartScan: toy_.StartScan(); break;
    case T::StopScan: toy_.StopScan(); break;
    case T::Connect: toy_.Connect(); break;
    case T::Disconnect: toy_.Disconnect(); break;
    case T::Subscribe: toy_.Subscribe(m.flag != 0); break;
    case T::Write: toy_.Write(m.data); break;
    case T::Control: {
      const auto result = ToyControls::Run(toy_, m.a);
      ToyWire::Message answer;
      answer.type = T::ControlAnswer;
      answer.flag = result.ok ? 1 : 0;
      answer.a = result.text;
      Send(answer);
      break;
    }
    default: Print(fmt::format("doda-toy: ignored message type {}", static_cast<int>(m.type))); break;
  }
}

void DodaToyServer::Feed(std::span<const uint8_t> bytes) {
  in_.insert(in_.end(), bytes.begin(), bytes.end());
  TakeMessages();
}

// Handles the whole messages at the front of in_ and leaves a partial one there for the next
// bytes: with two and a half messages buffered, two reach OnMessage and the half waits.
void DodaToyServer::TakeMessages() {
  std::string error;
  ToyWire::Message m;
  for (;;) {
    const auto taken = ToyWire::TakeMessage(in_, m, error);
    if (taken == ToyWire::Take::Done) {
      OnMessage(m);
      continue;
    }
    // After a malformed message the start of the next one is unknown, so the phone goes and
    // DropPhone empties in_ with it.
    if (taken == ToyWire::Take::Malformed) DropPhone(error);
    break;
  }
}

// Called once poll has reported input, so the read does not hold up the loop. Text gathers until
// its newline: of 'help', a newline and 'qu', help runs now and 'qu' waits for the rest. Lines
// after a quit are not run.
void DodaToyServer::ReadStdin() {
  char chunk[1024];
  const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
  if (got <= 0) {
    // Standard input ended: the toy keeps running until SIGTERM.
    stdinOpen_ = false;
    return;
  }
  stdinBuffer_.append(chunk, static_cast<std::size_t>(got));
  std::size_t nl;
  while ((nl = stdinBuffer_.find('\n')) != std::string::npos && !quit_) {
    const std::string line = stdinBuffer_.substr(0, nl);
    stdinBuffer_.erase(0, nl + 1);
    Command(line);
    if (!quit_) Prompt();
  }
}

// Leaves bus_ and bluez_ either both set or both null after an sdbus error, which lets RunBluez
// test bus_ alone. Used for the first start and for later retries.
bool DodaToyServer::ServeBluez(std::string& error) {
  try {
    bus_ = sdbus::createSessionBusConnectionWithAddress(options_.bus);
    BluezToyServer::Options options;
    options.noAdapter = options_.noAdapter;
    options.poweredOff = options_.poweredOff;
    bluez_ = std::make_unique<BluezToyServer>(toy_, *bus_, options);
  } catch (const sdbus::Error& e) {
    bluez_.reset();
    bus_.reset();
    error = fmt::format("{}: {}", e.getName(), e.getMessage());
    return false;
  }
  Print(fmt::format("doda-toy: serving org.bluez on {}", options_.bus));
  return true;
}

int DodaToyServer::RunBluez(const volatile int* stop) {
  std::string error;
  if (!ServeBluez(error)) {
    Print(fmt::format("doda-toy: cannot serve org.bluez on {}: {}", options_.bus, error));
    return 1;
  }
  Prompt();
  double retryAt = 0;
  while (!quit_ && !(stop && *stop)) {
    pollfd fds[2];
    nfds_t n = 0;
    if (bus_) {
      const auto data = bus_->getEventLoopPollData();
      fds[n++] = {data.fd, data.events, 0};
    }
    // Standard input, when polled, is the last entry, so the end of the round looks at fds[n - 1].
    // The flag keeps that index valid: with no bus and no standard input n is 0, and poll merely
    // sleeps.
    const bool polling_stdin = stdinOpen_;
    if (polling_stdin) fds[n++] = {STDIN_FILENO, POLLIN, 0};
    // At most 5 ms, so that the toy's due outputs go out on time.
    if (::poll(fds, n, 5) < 0 && errno != EINTR) {
      Print(fmt::format("doda-toy: poll failed: {}", errno));
      return 1;
    }
    // Tries are at least 0.1 s apart: a bus lost at 12.0 s is tried again from 12.1 s.
    if (!bus_ && Now() >= retryAt) {
      // The bus daemon was restarted: serve again on the new one at the same address.
      if (!ServeBluez(error)) retryAt = Now() + 0.1;
    }
    try {
      if (bus_) {
        while (bus_->processPendingRequest()) {
        }
      }
      toy_.Advance(Now());
      if (bus_) {
        while (bus_->processPendingRequest()) {
        }
      }
    } catch (const sdbus::Error& e) {
      Print(fmt::format("doda-toy: D-Bus: {}: {}; the bus is gone, serving again once it is back", e.getName(),
                        e.getMessage()));
      toy_.StopScan();
      toy_.Disconnect();
      bluez_.reset();
      bus_.reset();
      retryAt = Now() + 0.1;
    }
    // POLLHUP counts too: ReadStdin must see the end of a closed pipe and clear stdinOpen_, or
    // poll would return at once in every round.
    if (polling_stdin && (fds[n - 1].revents & (POLLIN | POLLHUP))) ReadStdin();
  }
  Print("doda-toy: bye");
  return 0;
}

int DodaToyServer::Run(const volatile int* stop) {
  if (options_.bluez) return RunBluez(stop);
  std::string error;
  listener_ = UnixSocket::Listen(options_.socketPath, error);
  if (!listener_.valid()) {
    Print(fmt::format("doda-toy: cannot listen: {}", error));
    return 1;
  }
  Print(fmt::format("doda-toy: listening on {}", options_.socketPath));
  Prompt();
  while (!quit_ && !(stop && *stop)) {
    pollfd fds[3];
    nfds_t n = 0;
    fds[n++] = {listener_.fd(), POLLIN, 0};
    const bool polling_phone = phone_.valid();
    if (polling_phone) {
      // POLLOUT only while output is waiting: a socket is writable nearly all the time, and asking
      // for it always would make the loop spin.
      fds[n++] = {phone_.fd(), static_cast<short>(POLLIN | (phone_.hasPendingOutput() ? POLLOUT : 0)), 0};
    }
    const bool polling_stdin = stdinOpen_;
    if (polling_stdin) fds[n++] = {STDIN_FILENO, POLLIN, 0};
    if (::poll(fds, n, 10) < 0 && errno != EINTR) {
      Print(fmt::format("doda-toy: poll failed: {}", errno));
      return 1;
    }
    toy_.Advance(Now());

    if (UnixSocket incoming = listener_.Accept(); incoming.valid()) TakePhone(std::move(incoming));
    if (phone_.valid()) {
      // A phone may send its last messages and close at once, so they are handled before the drop.
      // TakeMessages can itself drop the phone, hence the second valid() test.
      const bool open = phone_.Receive(in_);
      TakeMessages();
      if (phone_.valid() && (!open || !phone_.Flush())) DropPhone(phone_.overflowed() ? "fell behind" : "closed");
    }
    if (polling_stdin && (fds[n - 1].revents & (POLLIN | POLLHUP))) ReadStdin();
    if (phone_.valid()) {
      const auto state = toy_.state();
      // At most one state goes out per round, and only when it differs from the last one sent.
      // sentState_ is empty for a new phone, which therefore gets one in its first round.
      if (!sentState_ || *sentState_ != state) {
        ToyWire::Message m;
        m.type = ToyWire::Type::State;
        m.data = ToyWire::EncodeState(state);
        Send(m);
        sentState_ = state;
      }
    }
  }
  Print("doda-toy: bye");
  return 0;
}
