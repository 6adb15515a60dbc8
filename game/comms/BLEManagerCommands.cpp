/*
 * Turns a method name and a list of words into a call on BLEManager. A table maps the name to its
 * overloads, and an overload couples its signature text with a matcher built from small parser
 * objects such as Int, Enum or Text. Invoke offers the words to the overloads in the order they
 * were added, and the first whose parsers accept them all makes the call. The manager is not
 * touched until that point, so words that do not fit have no effect on the link. The table is
 * built on first use and only read afterwards.
 */
#include "game/comms/BLEManagerCommands.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

#include "game/comms/BLECodes.h"
#include "game/comms/BLEConstants.h"
#include "game/comms/BLEManager.h"
#include "game/comms/HLSequences.h"
#include "game/comms/HexText.h"

namespace {

using Result = BLEManagerCommands::Result;
using Words = std::span<const std::string>;

// A whole word as a decimal integer of type T.
template <class T>
struct Int {
  using type = T;
  // Make reads this flag at compile time: false means the parameter takes exactly one word.
  static constexpr bool rest = false;
  std::optional<T> operator()(std::string_view word) const {
    long long value = 0;
    // Parsing into long long first lets the range check see the real number. For a uint8_t, "300"
    // is refused instead of wrapping to 44, and "-1" is refused instead of becoming 255.
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The end check refuses trailing characters, so "12abc" does not pass as 12. An empty word, a
    // leading plus sign or a number too big for long long fails through ec.
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    if (value < static_cast<long long>(std::numeric_limits<T>::min()) ||
        value > static_cast<long long>(std::numeric_limits<T>::max())) {
      return std::nullopt;
    }
    return static_cast<T>(value);
  }
};

struct Float {
  using type = float;
  static constexpr bool rest = false;
  std::optional<float> operator()(std::string_view word) const {
    float value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars also reads "inf" and "nan" as valid floats; the isfinite test keeps them away
    // from the manager.
    if (ec != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
    return value;
  }
};

struct Bool {
  using type = bool;
  static constexpr bool rest = false;
  std::optional<bool> operator()(std::string_view word) const {
    std::string lower(word);
    // The unsigned char parameter matters, because tolower is undefined for negative char values
    // other than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "true") return true;
    if (lower == "false") return false;
    return std::nullopt;
  }
};

// An enumeration value by its exact name.
template <class E>
std::optional<E> EnumByName(std::string_view word) {
  // HLSequences has its own lookup by name; the walk below covers only the 256 values of a
  // one-byte enumeration.
  if constexpr (std::is_same_v<E, HLSequences>) {
    return HLSequencesFromName(word);
  } else {
    static_assert(sizeof(E) == 1, "name lookup walks the values of one-byte enumerations");
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int v = 0; v <= 0xFF; ++v) {
      // A value without a name prints as its number: leave numbers to the numeric path.
      std::string name = ToString(static_cast<E>(v));
      if (name == word && !std::isdigit(static_cast<unsigned char>(name.front()))) return static_cast<E>(v);
    }
    return std::nullopt;
  }
}

// An enumeration value by name or by a number of its underlying type, delivered as T (the
// enumeration itself, or the byte a method takes for it).
template <class E, class T = E>
struct Enum {
  using type = T;
  static constexpr bool rest = false;
  // Set to false where a number could be confused with a neighbouring text parameter, as in
  // SendString2Toy.
  bool byNumber = true;
  std::optional<T> operator()(std::string_view word) const {
    if (auto named = EnumByName<E>(word)) return static_cast<T>(*named);
    if (!byNumber) return std::nullopt;
    // The number must fit the underlying type, so 256 is refused for a one-byte enumeration. It
    // need not belong to a named value, which lets codes without a name through to the manager.
    if (auto number = Int<std::underlying_type_t<E>>{}(word)) return static_cast<T>(static_cast<E>(*number));
    return std::nullopt;
  }
};

// The words left over by the other parameters, joined by single spaces (at least one word).
struct Text {
  using type = std::string;
  static constexpr bool rest = true;
  std::optional<std::string> operator()(std::string_view joined) const { return std::string(joined); }
};

// Hexadecimal text as bytes, taking the leftover words like Text.
struct Bytes {
  using type = std::vector<uint8_t>;
  static constexpr bool rest = true;
  std::optional<std::vector<uint8_t>> operator()(std::string_view joined) const { return HexText::Parse(joined); }
};

// Words are joined by one space, whatever separated them before they were split. A single word
// comes back unchanged.
std::string Join(Words words) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i) out.push_back(' ');
    out += words[i];
  }
  return out;
}

// Ok means that the method was called, not that it succeeded: a SendData2Toy that returns false
// because no toy is connected still gives Ok with the text "false".
template <class R>
Result Returned(R&& value) {
  using V = std::decay_t<R>;
  if constexpr (std::is_same_v<V, bool>) {
    return {Result::Status::Ok, value ? "true" : "false"};
  } else if constexpr (std::is_same_v<V, std::string>) {
    return {Result::Status::Ok, value};
  } else {
    return {Result::Status::Ok, ToString(value)};
  }
}

// One overload: its signature and a matcher that calls it when every parameter accepts its words.
struct Overload {
  std::string signature;
  // An empty optional means the words did not fit and nothing was called, so the caller may try
  // the next overload.
  std::function<std::optional<Result>(BLEManager&, Words)> call;
};

template <class F, class Params, class Slices, std::size_t... I>
std::optional<Result> CallParsed(BLEManager& m, const F& fn, const Params& params, const Slices& slices,
                                 std::index_sequence<I...>) {
  // All parsers run even when one fails. That is harmless because parsing changes nothing outside
  // its own result.
  auto values = std::make_tuple(std::get<I>(params)(slices[I])...);
  // This test must stay ahead of the calls below, which dereference every optional. With no
  // parameters the fold over && is true, so a method without arguments goes straight to its call.
  if (!(std::get<I>(values).has_value() && ...)) return std::nullopt;
  using R = decltype(fn(m, std::move(*std::get<I>(values))...));
  if constexpr (std::is_void_v<R>) {
    fn(m, std::move(*std::get<I>(values))...);
    return Result{};
  } else {
    return Returned(fn(m, std::move(*std::get<I>(values))...));
  }
}

// Splits the words over the parameters (a text parameter takes what the others leave, at least
// one word), parses each and, when all parse, calls fn.
template <class F, class... P>
Overload Make(std::string signature, F fn, P... params) {
  // The function and the parsers are captured by value because the closure is stored in the table
  // and outlives this call.
  auto call = [fn, params = std::make_tuple(params...)](BLEManager& m, Words words) -> std::optional<Result> {
    constexpr std::size_t count = sizeof...(P);
    constexpr int restCount = (0 + ... + (P::rest ? 1 : 0));
    static_assert(restCount <= 1, "at most one text parameter");
    std::array<std::string, count> slices;
    if constexpr (restCount == 1) {
      // Besides ensuring the text parameter gets a word, this keeps the unsigned subtraction below
      // from wrapping when there are fewer words than parameters.
      if (words.size() < count) return std::nullopt;
      constexpr bool isRest[] = {P::rest...};
      // For LogValue with the words "battery level 7", count is 2 and there are 3 words, so the
      // text parameter takes 3 - 1 = 2 of them. The slices become "battery level" and "7".
      const std::size_t restWords = words.size() - (count - 1);
      std::size_t at = 0;
      for (std::size_t i = 0; i < count; ++i) {
        const std::size_t take = isRest[i] ? restWords : 1;
        slices[i] = Join(words.subspan(at, take));
        at += take;
      }
    } else {
      // Extra words are refused too, so a method without parameters matches only an empty list.
      if (words.size() != count) return std::nullopt;
      for (std::size_t i = 0; i < count; ++i) slices[i] = words[i];
    }
    // The parsers get views into slices, which stays alive until the call has returned.
    return CallParsed(m, fn, params, slices, std::index_sequence_for<P...>{});
  };
  return {std::move(signature), std::move(call)};
}

using Table = std::map<std::string, std::vector<Overload>, std::less<>>;

void Add(Table& t, std::string name, Overload overload) {
  // The signature has to be completed before the next line moves name into the map. The result
  // reads like "LogValue(string label, int value)".
  overload.signature = name + "(" + overload.signature + ")";
  // A repeated name appends to the same list, so the order of the Add calls is the order in which
  // overloads are tried.
  t[std::move(name)].push_back(std::move(overload));
}

using Byte = Int<uint8_t>;
using Short = Int<int16_t>;
using UShort = Int<uint16_t>;
using Int32 = Int<int32_t>;
using Modes = BLEConstants::Modes;
using Dest = BLECodes::BLE_DESTINATION;

// Order matters only between overloads of one name that could accept the same words; elsewhere the
// number of words or their types decide. The lambda parameter types also pick which C++ overload
// of the manager is called.
Table BuildTable() {
  using M = BLEManager;
  Table t;
  // Lifecycle.
  Add(t, "StartBLE", Make("", [](M& m) { m.StartBLE(); }));
  Add(t, "StartScanningForToy",
      Make("bool useLastAsPreferred", [](M& m, bool useLast) { m.StartScanningForToy(useLast); }, Bool{}));
  Add(t, "StopScanning", Make("", [](M& m) { m.StopScanning(); }));
  Add(t, "DelayStartScanning", Make("float delayTime", [](M& m, float d) { m.DelayStartScanning(d); }, Float{}));
  Add(t, "DiscoverCharacteristics", Make("", [](M& m) { m.DiscoverCharacteristics(); }));
  // As a text parameter the name may contain spaces, but it cannot be left out.
  Add(t, "ShowToyDissconnect",
      Make("string name", [](M& m, const std::string& name) { m.ShowToyDissconnect(name); }, Text{}));
  Add(t, "StopBLEConnection", Make("", [](M& m) { m.StopBLEConnection(); }));
  Add(t, "DisconnectDevice", Make("", [](M& m) { m.DisconnectDevice(); }));
  Add(t, "InitKeepAlive", Make("", [](M& m) { m.InitKeepAlive(); }));
  Add(t, "SendKeepalive", Make("", [](M& m) { m.SendKeepalive(); }));
  Add(t, "RequestDeviceData", Make("", [](M& m) { m.RequestDeviceData(); }));

  // Read accessors.
  Add(t, "BLEIsOn", Make("", [](M& m) { return m.BLEIsOn(); }));
  Add(t, "linkPhase", Make("", [](M& m) { return m.linkPhase(); }));
  Add(t, "IsConnectedToToy", Make("", [](M& m) { return m.IsConnectedToToy(); }));
  Add(t, "IsAuthenticated", Make("", [](M& m) { return m.IsAuthenticated(); }));
  // The lambda's deduced return type drops the reference, so the string is copied out of the
  // manager.
  Add(t, "GetFullMobileDeviceID", Make("", [](M& m) { return m.GetFullMobileDeviceID(); }));
  Add(t, "GetAuthenticationID", Make("", [](M& m) { return m.GetAuthenticationID(); }));
  Add(t, "deviceAddress", Make("", [](M& m) { return m.deviceAddress(); }));

  // Logging.
  Add(t, "AddToLogString", Make("string str", [](M& m, const std::string& s) { m.AddToLogString(s); }, Text{}));
  Add(t, "LogOutString", Make("string msg", [](M& m, const std::string& s) { m.LogOutString(s); }, Text{}));
  Add(t, "LogValue",
      Make("string label, int value", [](M& m, const std::string& label, int32_t v) { m.LogValue(label, v); },
           Text{}, Int32{}));

  // Sending and receiving raw bytes.
  Add(t, "SendData2Toy",
      Make("byte[] data", [](M& m, const std::vector<uint8_t>& data) { return m.SendData2Toy(data); }, Bytes{}));
  Add(t, "SendData2ToyWithCRC",
      Make("byte[] data", [](M& m, const std::vector<uint8_t>& data) { return m.SendData2ToyWithCRC(data); },
           Bytes{}));
  // This overload has to come before the one with text alone, which would accept any words and
  // send "TOY" on as part of the hex. For "50 8D TOY" the text is "50 8D" and the destination TOY.
  // For "50 8D" the last word is no destination name, so the next overload takes both words.
  // Refusing numbers here keeps a final hex byte such as "10" from being read as a destination.
  Add(t, "SendString2Toy",
      Make("string hexString, BLE_DESTINATION destination",
           [](M& m, const std::string& text, Dest d) { m.SendString2Toy(text, d); }, Text{},
           Enum<Dest>{.byNumber = false}));
  Add(t, "SendString2Toy",
      Make("string hexString", [](M& m, const std::string& text) { m.SendString2Toy(text); }, Text{}));
  Add(t, "DataReceived",
      Make("byte[] data", [](M& m, const std::vector<uint8_t>& data) { m.DataReceived(data); }, Bytes{}));

  // Toy commands.
  Add(t, "SendAuthenticationRequest",
      Make("AuthenticationRequestType request", [](M& m, uint8_t r) { m.SendAuthenticationRequest(r); },
           Enum<BLECodes::AuthenticationRequestType, uint8_t>{}));
  Add(t, "PlayAudioSequence", Make("ushort val", [](M& m, uint16_t v) { m.PlayAudioSequence(v); }, UShort{}));
  Add(t, "PlayPlaylist",
      Make("ushort playlistIndex", [](M& m, uint16_t v) { return m.PlayPlaylist(v); }, UShort{}));
  Add(t, "EnqueueSequenceCommand",
      Make("ushort val", [](M& m, uint16_t v) { m.EnqueueSequenceCommand(v); }, UShort{}));
  Add(t, "StopSequenceQueuePlayback", Make("", [](M& m) { m.StopSequenceQueuePlayback(); }));
  Add(t, "CheckSequenceQueuePlayback", Make("", [](M& m) { m.CheckSequenceQueuePlayback(); }));
  // The words follow the method's own order, with duty before direction. MotorGoToPosition takes
  // direction before duty, and as all of these arrive as uint8_t, the compiler would not notice a
  // swap.
  Add(t, "MotorRun",
      Make("MotorType motorType, MotorState motorState, byte duty, MotorDirection motorDirection",
           [](M& m, uint8_t type, uint8_t state, uint8_t duty, uint8_t dir) { m.MotorRun(type, state, duty, dir); },
           Enum<BLECodes::MotorType, uint8_t>{}, Enum<BLECodes::MotorState, uint8_t>{}, Byte{},
           Enum<BLECodes::MotorDirection, uint8_t>{}));
  Add(t, "PlaySequence",
      Make("HLSequences hLSequence", [](M& m, HLSequences s) { m.PlaySequence(s); }, Enum<HLSequences>{}));
  // One word selects the clip overload and two words select this one, so their order in the table
  // does not matter.
  Add(t, "PlaySequence",
      Make("byte sequenceType, short index", [](M& m, uint8_t type, int16_t i) { m.PlaySequence(type, i); },
           Enum<BLECodes::SequenceType, uint8_t>{}, Short{}));
  Add(t, "PlayRandomSequence",
      Make("HLSequences startIndexInclusive, HLSequences endIndexInclusive",
           [](M& m, HLSequences a, HLSequences b) { m.PlayRandomSequence(a, b); }, Enum<HLSequences>{},
           Enum<HLSequences>{}));
  // Three words lead here, two to the overload above, which takes a pair of clips.
  Add(t, "PlayRandomSequence",
      Make("byte sequenceType, short startIndexInclusive, short endIndexInclusive",
           [](M& m, uint8_t type, int16_t a, int16_t b) { m.PlayRandomSequence(type, a, b); },
           Enum<BLECodes::SequenceType, uint8_t>{}, Short{}, Short{}));
  Add(t, "StopSequence", Make("byte sequence", [](M& m, uint8_t s) { m.StopSequence(s); }, Byte{}));
  Add(t, "MotorGoToPosition",
      Make(
          "MotorType motorType, MotorDirection motorDirection, byte duty, byte position",
          [](M& m, uint8_t type, uint8_t dir, uint8_t duty, uint8_t pos) { m.MotorGoToPosition(type, dir, duty, pos); },
          Enum<BLECodes::MotorType, uint8_t>{}, Enum<BLECodes::MotorDirection, uint8_t>{}, Byte{}, Byte{}));
  Add(t, "RequestCurrentMode", Make("", [](M& m) { m.RequestCurrentMode(); }));
  Add(t, "SetNextMode", Make("byte nextMode", [](M& m, uint8_t v) { m.SetNextMode(v); }, Enum<Modes, uint8_t>{}));
  Add(t, "RequestBatteryLevel", Make("", [](M& m) { m.RequestBatteryLevel(); }));
  Add(t, "RequestFirmwareVersion", Make("", [](M& m) { m.RequestFirmwareVersion(); }));
  Add(t, "AppModeSignal", Make("short signal", [](M& m, int16_t s) { m.AppModeSignal(s); }, Short{}));
  Add(t, "LeaveAppMode", Make("", [](M& m) { m.LeaveAppMode(); }));
  Add(t, "RequestBLEPairedConfirmation", Make("", [](M& m) { m.RequestBLEPairedConfirmation(); }));
  // The uint8_t parameter selects the overload that takes the bare code byte. The signature says
  // byte, but the names of Modes are accepted as well.
  Add(t, "StartPrank", Make("byte prank", [](M& m, uint8_t p) { m.StartPrank(p); }, Enum<Modes, uint8_t>{}));
  // The parser accepts any 32-bit duration, including zero and negative values; limits are left to
  // StartMode.
  Add(t, "StartMode",
      Make("Modes mode, int duration", [](M& m, Modes mode, int32_t d) { m.StartMode(mode, d); }, Enum<Modes>{},
           Int32{}));
  Add(t, "EnterTakeoverMode", Make("byte takeoverMode", [](M& m, uint8_t v) { m.EnterTakeoverMode(v); }, Byte{}));
  Add(t, "StartConversation", Make("byte conversation", [](M& m, uint8_t v) { m.StartConversation(v); }, Byte{}));
  Add(t, "SetAlarmTime",
      Make("int time, int offsetTime", [](M& m, int32_t time, int32_t off) { m.SetAlarmTime(time, off); }, Int32{},
           Int32{}));
  // A single word must fit a byte. "300" matches neither SetAlarmTime overload, since the other
  // needs two words, and ends in a usage error.
  Add(t, "SetAlarmTime", Make("byte alarmTime", [](M& m, uint8_t v) { m.SetAlarmTime(v); }, Byte{}));
  Add(t, "QueryAlarm", Make("", [](M& m) { m.QueryAlarm(); }));
  Add(t, "ResetHead", Make("", [](M& m) { m.ResetHead(); }));
  return t;
}

// The local static is built on the first call, with initialisation that is thread-safe by the
// language rules. It stays const, so references and iterators into it remain valid.
const Table& table() {
  static const Table t = BuildTable();
  return t;
}

}  // namespace

// Names come out in the map's sorted order, once per method however many overloads it has.
std::vector<std::string> BLEManagerCommands::Names() {
  std::vector<std::string> names;
  for (const auto& [name, overloads] : table()) names.push_back(name);
  return names;
}

// Signatures are listed in the order Invoke tries them; an unknown name gives an empty list.
std::vector<std::string> BLEManagerCommands::Signatures(std::string_view method) {
  std::vector<std::string> out;
  auto it = table().find(method);
  if (it == table().end()) return out;
  for (const auto& o : it->second) out.push_back(o.signature);
  return out;
}

BLEManagerCommands::Result BLEManagerCommands::Invoke(BLEManager& manager, std::string_view method,
                                                      std::span<const std::string> args) {
  // The lookup is case-sensitive. The table's std::less<> comparator lets it search with the
  // string_view directly, without building a std::string.
  auto it = table().find(method);
  if (it == table().end()) {
    return {Result::Status::UnknownMethod, fmt::format("unknown link operation '{}'", method)};
  }
  for (const auto& o : it->second) {
    // Returning at the first match means one Invoke makes at most one manager call, even if a
    // later overload would accept the words too.
    if (auto result = o.call(manager, args)) return *result;
  }
  // Reached when the name exists but no overload accepted the words. For SetAlarmTime the text
  // becomes "usage: SetAlarmTime(int time, int offsetTime) | SetAlarmTime(byte alarmTime)".
  std::string usage;
  for (const auto& o : it->second) {
    if (!usage.empty()) usage += " | ";
    usage += o.signature;
  }
  return {Result::Status::UsageError, "usage: " + usage};
}
