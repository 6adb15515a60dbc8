/*
 * Checks the byte format that carries messages and toy state over a socket: framing when the
 * stream arrives in pieces, refusal of corrupt input, and round trips of state and outputs without
 * loss. Append and EncodeState write what TakeMessage and DecodeState read back. TakeMessage
 * removes a finished message from the front of the buffer, so a reader keeps adding bytes to one
 * buffer and calls it until it no longer returns Done.
 */
#include "toy/ToyWire.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>
#include <type_traits>

namespace {

ToyWire::Message Sample() {
  ToyWire::Message m;
  m.type = ToyWire::Type::Notification;
  m.flag = 1;
  m.b = "7cd802b0-b9ec-42cb-9ace-10389f7e2576";
  m.data = {0x1A, 0x04};
  return m;
}

TEST(ToyWireTest, MessagesSurviveTheStreamCutAnywhere) {
  std::vector<uint8_t> stream;
  ToyWire::Append(stream, Sample());
  ToyWire::Message control;
  control.type = ToyWire::Type::Control;
  control.a = "sensor lift";
  ToyWire::Append(stream, control);

  // Fed a byte at a time, the reader waits for whole messages and takes them in order.
  std::vector<uint8_t> buffer;
  std::vector<ToyWire::Message> got;
  std::string error;
  for (uint8_t b : stream) {
    buffer.push_back(b);
    ToyWire::Message m;
    while (ToyWire::TakeMessage(buffer, m, error) == ToyWire::Take::Done) got.push_back(m);
  }
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].type, ToyWire::Type::Notification);
  EXPECT_EQ(got[0].flag, 1);
  EXPECT_EQ(got[0].b, Sample().b);
  EXPECT_EQ(got[0].data, Sample().data);
  EXPECT_EQ(got[1].a, "sensor lift");
  // Nothing may stay behind, since a leftover byte would be read as part of the next message.
  EXPECT_TRUE(buffer.empty());
}

TEST(ToyWireTest, CorruptStreamsAreRefused) {
  // Each case opens with a little-endian length. The first, 0x7FFFFFFF, must be refused from the
  // length alone; taken as merely incomplete, it would leave the reader waiting for about 2 GB.
  const std::vector<std::vector<uint8_t>> bad = {
      {0xFF, 0xFF, 0xFF, 0x7F},                        // absurd length
      {0x03, 0x00, 0x00, 0x00, 67, 0, 9},             // fields do not fit
      {0x0F, 0x00, 0x00, 0x00, 67, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xEE},  // trailing byte
  };
  for (const auto& bytes : bad) {
    auto buffer = bytes;
    ToyWire::Message m;
    std::string error;
    EXPECT_EQ(ToyWire::TakeMessage(buffer, m, error), ToyWire::Take::Malformed);
    EXPECT_FALSE(error.empty());
  }
}

TEST(ToyWireTest, StateRoundTripsAndTruncatedStateIsRefused) {
  VirtualToy toy;
  toy.AcceptPhone({1, 2, 3, 4, 5, 6});
  toy.SetMode(4);
  toy.SetBattery(17);
  const auto state = toy.state();
  const auto bytes = ToyWire::EncodeState(state);
  EXPECT_EQ(ToyWire::DecodeState(bytes), state);
  // Tries every proper prefix, from no bytes to one byte short, so a cut that falls exactly
  // between two fields must be refused as well.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    EXPECT_FALSE(ToyWire::DecodeState(std::span<const uint8_t>(bytes).first(n))) << n;
  }
}

// Every field the state lists crosses the socket: each one changed alone comes back changed,
// under a name of its own.
TEST(ToyWireTest, EveryFieldOfTheStateCrossesTheSocket) {
  // A lambda cannot name itself, so it is passed in as self to recurse into the fields of a Motor.
  // A field of a type without a branch here falls through to the arithmetic one.
  const auto change = [](auto& v, const auto& self) -> void {
    using T = std::decay_t<decltype(v)>;
    if constexpr (std::is_same_v<T, bool>) {
      v = !v;
    } else if constexpr (std::is_same_v<T, VirtualToy::Link>) {
      v = VirtualToy::Link::Connected;
    } else if constexpr (std::is_same_v<T, std::optional<uint16_t>>) {
      v = 321;
    } else if constexpr (std::is_same_v<T, VirtualToy::Motor>) {
      VirtualToy::VisitFields(v, [&](const auto&, auto& field) { self(field, self); });
    } else if constexpr (std::is_same_v<T, std::vector<VirtualToy::PhoneId>>) {
      v.push_back({1, 2, 3, 4, 5, 6});
    } else {
      // 70001 does not fit in 16 bits, so a wider field cut to two bytes on the way would come
      // back different.
      v = static_cast<T>(v + (sizeof(T) == 1 ? 3 : 70001));
    }
  };
  std::set<std::string_view> names;
  // Each round changes only the field at position index. Once index is past the last field, name
  // stays empty and the loop ends, so a field added to VisitFields is picked up by itself.
  for (std::size_t index = 0;; ++index) {
    VirtualToy::State state;
    std::size_t at = 0;
    std::string_view name;
    VirtualToy::VisitFields(state, [&](const VirtualToy::FieldInfo& info, auto& field) {
      if (at++ != index) return;
      change(field, change);
      name = info.name;
    });
    if (name.empty()) break;
    EXPECT_TRUE(names.insert(name).second) << name;
    // If equality ignored the field, the round trip below would pass without proving anything
    // about it.
    EXPECT_NE(state, VirtualToy::State()) << name;
    EXPECT_EQ(ToyWire::DecodeState(ToyWire::EncodeState(state)), state) << name;
  }
}

TEST(ToyWireTest, OutputsMapBothWays) {
  ToyOutput o;
  o.kind = ToyOutput::Kind::Characteristic;
  o.service = "00001800-0000-1000-8000-00805f9b34fb";
  o.characteristic = "00002a00-0000-1000-8000-00805f9b34fb";
  const auto back = ToyWire::ToOutput(ToyWire::FromOutput(o));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->kind, o.kind);
  EXPECT_EQ(back->service, o.service);
  EXPECT_EQ(back->characteristic, o.characteristic);
  ToyWire::Message log;
  log.type = ToyWire::Type::Log;
  // A log message corresponds to no toy output, so the conversion gives an empty result.
  EXPECT_FALSE(ToyWire::ToOutput(log));
}

}  // namespace
