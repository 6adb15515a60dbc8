#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One thing the toy puts on the air, due at a virtual time: an advertisement, the link coming up,
// a characteristic found by discovery, a notification, or the link dropping.
struct ToyOutput {
  enum class Kind : uint8_t { Advertised, Connected, Characteristic, Notification, Disconnected };

  Kind kind = Kind::Advertised;
  // When it is due on the toy's clock.
  double time = 0;
  // Advertised and Connected: the toy's address.
  std::string address;
  // Advertised: the local name.
  std::string name;
  // Characteristic: the service it belongs to.
  std::string service;
  // Characteristic and Notification.
  std::string characteristic;
  // Notification: the bytes.
  std::vector<uint8_t> data;
  // Disconnected: why the link dropped ("power off", "out of range", "dropped", ...).
  std::string reason;
};
