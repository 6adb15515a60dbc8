#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "toy/ToyOutput.h"
#include "toy/VirtualToy.h"

// The messages between the simulated radio (the phone) and a doda-toy process over a stream
// socket. A message is LE32 body length, then the body: type, flag byte, text a, text b, data
// (each LE32 length + bytes). Pure encoding; the sockets live with their users.
class ToyWire {
 public:
  enum class Type : uint8_t {
    // Phone to toy.
    StartScan = 1,
    StopScan = 2,
    Connect = 3,
    Disconnect = 4,
    Subscribe = 5,  // flag: on
    Write = 6,      // data
    Control = 7,    // a: the control line
    // Toy to phone.
    Advertised = 64,      // a: address, b: name
    Connected = 65,       // a: address
    Characteristic = 66,  // a: service, b: characteristic
    Notification = 67,    // b: characteristic, data
    Disconnected = 68,    // a: reason
    ControlAnswer = 69,   // flag: ok, a: text
    State = 70,           // data: EncodeState
    Log = 71,             // a: a log line of the toy
  };

  struct Message {
    Type type = Type::Log;
    uint8_t flag = 0;
    std::string a;
    std::string b;
    std::vector<uint8_t> data;
  };

  // Longest body accepted; a longer length means the stream is corrupt.
  static constexpr uint32_t kMaxBody = 1u << 20;

  // Appends the framed message to out.
  static void Append(std::vector<uint8_t>& out, const Message& message);

  enum class Take { Done, Incomplete, Malformed };
  // Takes the first whole message off the front of buffer. Malformed: error says why (the
  // stream cannot be trusted after it).
  static Take TakeMessage(std::vector<uint8_t>& buffer, Message& message, std::string& error);

  static Message FromOutput(const ToyOutput& output);
  // The output a toy-to-phone message stands for (nullopt for other types).
  static std::optional<ToyOutput> ToOutput(const Message& message);

  // The state's fields in the order of VirtualToy::VisitFields: a flag, a byte or the link as
  // one byte, a number as LE32, the clip said as a flag and LE32, the motors field by field, the
  // accepted phones as LE32 count and six bytes each.
  static std::vector<uint8_t> EncodeState(const VirtualToy::State& state);
  // nullopt when the bytes are not one whole state.
  static std::optional<VirtualToy::State> DecodeState(std::span<const uint8_t> data);
};
