/*
 * Frames messages as length-prefixed bytes and reads them back, and packs the toy's whole state
 * into a message's data. Append and TakeMessage are the two ends of one stream: the first adds a
 * framed message to a byte vector, the second removes one from the front of a receive buffer once
 * it is complete. FromOutput and ToOutput map radio events onto the two text fields and the data
 * field. EncodeState and DecodeState walk the same VisitFields order, so both must treat a field
 * type with the same width. Decoding goes through Reader, whose failure flag stays set and is
 * checked once at the end.
 */
#include "toy/ToyWire.h"

#include <fmt/format.h>

#include <type_traits>

namespace {

// Lowest byte first: 0x0102 goes out as 02 01 00 00.
void PutLE32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The caller must have checked that four bytes are there.
uint32_t GetLE32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// Reads fields from a byte span; any read past the end marks it failed.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> data) : data_(data) {}
  uint8_t U8() { return Has(1) ? data_[pos_++] : 0; }
  uint32_t U32() {
    if (!Has(4)) return 0;
    uint32_t v = GetLE32(data_.data() + pos_);
    pos_ += 4;
    return v;
  }
  // Gives a view into the reader's data, not a copy, so it is valid only as long as those bytes
  // stay in place.
  std::span<const uint8_t> Bytes() {
    const uint32_t n = U32();
    if (!Has(n)) return {};
    auto s = data_.subspan(pos_, n);
    pos_ += n;
    return s;
  }
  bool ok() const { return ok_; }
  bool atEnd() const { return pos_ == data_.size(); }

 private:
  // Compares with the bytes left instead of adding to pos_, so a huge length cannot overflow. Once
  // failed it stays failed: later reads give 0 or an empty span, and callers may test ok() just
  // once.
  bool Has(std::size_t n) {
    if (ok_ && data_.size() - pos_ >= n) return true;
    ok_ = false;
    return false;
  }
  std::span<const uint8_t> data_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

void PutBytes(std::vector<uint8_t>& out, std::span<const uint8_t> bytes) {
  PutLE32(out, static_cast<uint32_t>(bytes.size()));
  out.insert(out.end(), bytes.begin(), bytes.end());
}

std::span<const uint8_t> AsBytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace

// The length is known only after the fields are written, so four zero bytes hold its place and are
// overwritten at the end. Offsets count from start because out may already hold earlier messages.
// A message with no text or data has a body of 14 bytes: type, flag and three zero lengths.
void ToyWire::Append(std::vector<uint8_t>& out, const Message& m) {
  const std::size_t start = out.size();
  PutLE32(out, 0);
  out.push_back(static_cast<uint8_t>(m.type));
  out.push_back(m.flag);
  PutBytes(out, AsBytes(m.a));
  PutBytes(out, AsBytes(m.b));
  PutBytes(out, m.data);
  const auto body = static_cast<uint32_t>(out.size() - start - 4);
  for (int i = 0; i < 4; ++i) out[start + i] = static_cast<uint8_t>(body >> (8 * i));
}

// Removes bytes from buffer only on Done. Incomplete means call again with more bytes; several
// messages in the buffer take several calls.
ToyWire::Take ToyWire::TakeMessage(std::vector<uint8_t>& buffer, Message& message, std::string& error) {
  if (buffer.size() < 4) return Take::Incomplete;
  const uint32_t body = GetLE32(buffer.data());
  // Must come before the wait for the whole body: otherwise a corrupt length would leave the
  // reader collecting bytes for a message that does not end.
  if (body > kMaxBody) {
    error = fmt::format("message of {} bytes is too long", body);
    return Take::Malformed;
  }
  if (buffer.size() - 4 < body) return Take::Incomplete;
  Reader r(std::span<const uint8_t>(buffer).subspan(4, body));
  message.type = static_cast<Type>(r.U8());
  message.flag = r.U8();
  auto a = r.Bytes();
  auto b = r.Bytes();
  auto data = r.Bytes();
  // The fields must fill the body exactly; too few bytes and leftover bytes are both refused.
  if (!r.ok() || !r.atEnd()) {
    error = "message fields do not fit its length";
    return Take::Malformed;
  }
  // a, b and data still point into buffer, so they are copied out before the erase below moves its
  // contents.
  message.a.assign(a.begin(), a.end());
  message.b.assign(b.begin(), b.end());
  message.data.assign(data.begin(), data.end());
  buffer.erase(buffer.begin(), buffer.begin() + 4 + body);
  return Take::Done;
}

// The output's time is not sent, so ToOutput gives outputs with time 0.
ToyWire::Message ToyWire::FromOutput(const ToyOutput& o) {
  Message m;
  switch (o.kind) {
    case ToyOutput::Kind::Advertised:
      m.type = Type::Advertised;
      m.a = o.address;
      m.b = o.name;
      break;
    case ToyOutput::Kind::Connected:
      m.type = Type::Connected;
      m.a = o.address;
      break;
    case ToyOutput::Kind::Characteristic:
      m.type = Type::Characteristic;
      m.a = o.service;
      m.b = o.characteristic;
      break;
    case ToyOutput::Kind::Notification:
      m.type = Type::Notification;
      m.b = o.characteristic;
      m.data = o.data;
      break;
    case ToyOutput::Kind::Disconnected:
      m.type = Type::Disconnected;
      m.a = o.reason;
      break;
  }
  return m;
}

std::optional<ToyOutput> ToyWire::ToOutput(const Message& m) {
  ToyOutput o;
  switch (m.type) {
    case Type::Advertised:
      o.kind = ToyOutput::Kind::Advertised;
      o.address = m.a;
      o.name = m.b;
      return o;
    case Type::Connected:
      o.kind = ToyOutput::Kind::Connected;
      o.address = m.a;
      return o;
    case Type::Characteristic:
      o.kind = ToyOutput::Kind::Characteristic;
      o.service = m.a;
      o.characteristic = m.b;
      return o;
    case Type::Notification:
      o.kind = ToyOutput::Kind::Notification;
      o.characteristic = m.b;
      o.data = m.data;
      return o;
    case Type::Disconnected:
      o.kind = ToyOutput::Kind::Disconnected;
      o.reason = m.a;
      return o;
    default:
      return std::nullopt;
  }
}

// Packs fields by their C++ type. The lambda gets itself as a parameter because it recurses into a
// Motor's fields and a lambda cannot name itself. A field of a new type stops the build at the
// static_assert until it is handled here and in DecodeState.
std::vector<uint8_t> ToyWire::EncodeState(const VirtualToy::State& state) {
  std::vector<uint8_t> out;
  const auto put = [&out](const VirtualToy::FieldInfo&, const auto& v, const auto& self) -> void {
    using T = std::decay_t<decltype(v)>;
    if constexpr (std::is_same_v<T, bool>) {
      out.push_back(v ? 1 : 0);
    } else if constexpr (std::is_same_v<T, uint8_t> || std::is_same_v<T, VirtualToy::Link>) {
      out.push_back(static_cast<uint8_t>(v));
    } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, uint32_t>) {
      PutLE32(out, static_cast<uint32_t>(v));
    } else if constexpr (std::is_same_v<T, std::optional<uint16_t>>) {
      // Takes five bytes whether set or not, so the fields after it do not depend on the flag.
      out.push_back(v ? 1 : 0);
      PutLE32(out, v.value_or(0));
    } else if constexpr (std::is_same_v<T, VirtualToy::Motor>) {
      VirtualToy::VisitFields(v, [&](const auto& info, const auto& field) { self(info, field, self); });
    } else {
      static_assert(std::is_same_v<T, std::vector<VirtualToy::PhoneId>>);
      PutLE32(out, static_cast<uint32_t>(v.size()));
      for (const auto& id : v) out.insert(out.end(), id.begin(), id.end());
    }
  };
  VirtualToy::VisitFields(state, [&](const auto& info, const auto& field) { put(info, field, put); });
  return out;
}

std::optional<VirtualToy::State> ToyWire::DecodeState(std::span<const uint8_t> data) {
  Reader r(data);
  VirtualToy::State state;
  bool fits = true;
  const auto get = [&](const VirtualToy::FieldInfo&, auto& v, const auto& self) -> void {
    using T = std::decay_t<decltype(v)>;
    if constexpr (std::is_same_v<T, bool>) {
      v = r.U8() != 0;
    } else if constexpr (std::is_same_v<T, uint8_t>) {
      v = r.U8();
    } else if constexpr (std::is_same_v<T, VirtualToy::Link>) {
      const uint8_t link = r.U8();
      // An unknown link value is read as None instead of failing the whole state.
      v = link <= 2 ? static_cast<VirtualToy::Link>(link) : VirtualToy::Link::None;
    } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, uint32_t>) {
      v = static_cast<T>(r.U32());
    } else if constexpr (std::is_same_v<T, std::optional<uint16_t>>) {
      const bool set = r.U8() != 0;
      const uint32_t value = r.U32();
      if (set) v = static_cast<uint16_t>(value);
    } else if constexpr (std::is_same_v<T, VirtualToy::Motor>) {
      VirtualToy::VisitFields(v, [&](const auto& info, auto& field) { self(info, field, self); });
    } else {
      static_assert(std::is_same_v<T, std::vector<VirtualToy::PhoneId>>);
      const uint32_t count = r.U32();
      // Bounds the count before the loop. With 20 bytes of data, at most 3 ids of six bytes could
      // fit, so a count of 4 is refused without looping.
      if (!r.ok() || count > data.size() / 6) {
        fits = false;
        return;
      }
      for (uint32_t i = 0; i < count; ++i) {
        VirtualToy::PhoneId id{};
        for (auto& b : id) b = r.U8();
        v.push_back(id);
      }
    }
  };
  VirtualToy::VisitFields(state, [&](const auto& info, auto& field) { get(info, field, get); });
  if (!fits || !r.ok() || !r.atEnd()) return std::nullopt;
  return state;
}
