#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

class BLEManager;

// The BLEManager operations that a text command can call (the headless host's
// `link METHOD ARG...`): every command method whose arguments are numbers, enumeration values,
// booleans or text, the lifecycle operations and the read accessors.
//
// Arguments are words. Numbers are decimal (negative allowed) and must fit the parameter's
// type; enumeration values are given by name or number; booleans as true/false; a text
// parameter takes the words left over by the other parameters, joined by single spaces (so a
// text at the end is the rest of the line). Byte arrays (SendData2Toy, DataReceived) are
// written as hexadecimal text. An overloaded name picks the first overload, in the listed
// order, whose parameters all accept the words. SendString2Toy's destination is taken by name
// only (TOY, NORDIC): a number there would read as the last byte of the text.
class BLEManagerCommands {
 public:
  struct Result {
    enum class Status { Ok, UnknownMethod, UsageError };
    Status status = Status::Ok;
    // Ok: the operation's return value as text (empty for none). Otherwise the error, with the
    // operation's signatures for a usage error.
    std::string text;
    bool ok() const { return status == Status::Ok; }
  };

  // Every callable name, in alphabetical order.
  static std::vector<std::string> Names();
  // The signatures of one name ("PlaySequence(byte sequenceType, short index)"); empty when unknown.
  static std::vector<std::string> Signatures(std::string_view method);
  // Calls an operation on manager with argument words.
  static Result Invoke(BLEManager& manager, std::string_view method, std::span<const std::string> args);
};
