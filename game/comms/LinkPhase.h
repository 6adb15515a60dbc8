#pragma once
#include <cstdint>
#include <string>

// Where the toy link stands, in the order a link goes through them.
enum class LinkPhase : uint8_t {
  // The radio is not started, or it has shut down after the link ended.
  Off,
  // The radio was asked to start (StartBLE).
  Initialising,
  // The radio is up; no toy is looked for yet.
  Ready,
  // A scan looks for the toy.
  Scanning,
  // The scan picked a toy: connecting to it and discovering its characteristics.
  Connecting,
  // Both characteristics were seen: the subscription waits its half second.
  Subscribing,
  // Subscribed: sends go out; the toy has not accepted this phone on this link (yet).
  AwaitingAuth,
  // Subscribed, and the toy's last authentication answer on this link was yes.
  Authenticated,
  // A subscribed link was lost or dropped: nothing is sent; the radio's shutdown is under way.
  Closing,
  // A link given up before it was subscribed (lost while connecting, or abandoned).
  Abandoned,
};

// The phase's name.
std::string ToString(LinkPhase phase);
