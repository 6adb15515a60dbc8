/*
 * Turns JSON values into C++ field values, guided by the type-erased FieldType behind each
 * FieldRef. BindObject runs an object's describe function with a binder as the visitor; that calls
 * Field for each declared name, which finds the key and hands its value to BindValue. BindValue
 * switches on the kind and returns to BindObject or itself for nested objects and list entries, so
 * a JsonPath grows on the stack along with the recursion. Faults are reported to the shared
 * BindContext and binding goes on with the next field, so one pass can collect several errors.
 * Node and component references are checked here but only queued in the context, to be resolved
 * later.
 */
#include "engine/serialization/JsonFieldBinder.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/assets/Sprite.h"
#include "engine/audio/AudioClip.h"
#include "engine/serialization/Record.h"

namespace engine {

using nlohmann::json;

namespace {

// The expectation of each kind, as messages name it.
std::string Expected(const FieldType& type) {
  // Without a default label, a compiler that checks switches over enumerations can point out a
  // kind added to FieldKind but not here.
  switch (type.kind) {
    case FieldKind::Bool: return "true or false";
    case FieldKind::Integer: return "an integer";
    case FieldKind::Real: return "a number";
    case FieldKind::String: return "a text";
    case FieldKind::Enum: return "a value name of enumeration " + type.name;
    case FieldKind::Color: return "a colour ([r, g, b, a] or \"#RRGGBBAA\")";
    case FieldKind::Vector2: return "a vector [x, y]";
    case FieldKind::Vector3: return "a vector [x, y, z]";
    case FieldKind::Node:
    case FieldKind::Component: return "a node path";
    case FieldKind::Sprite: return "a sprite name";
    case FieldKind::AudioClip: return "a sound name";
    case FieldKind::Record: return "a record name";
    case FieldKind::Object: return "an object";
    case FieldKind::List: return "a list";
  }
  // Reached only when kind holds a value outside the enumerators.
  return "a value";
}

// Reports a value of the wrong JSON type, for example "expected an integer, found true". The field
// is not touched, so it keeps what it held before.
void Mismatch(const json& value, const JsonPath& at, const FieldType& type, BindContext& context) {
  context.Error(at, fmt::format("expected {}, found {}", Expected(type), JsonFieldBinder::Describe(value)));
}

// No asset number (a size, a position, a duration, a volume) comes near this: a value beyond it
// is a slip (1e308 for 10) that would overflow a float or stall a timer.
constexpr double kMaxReal = 1e6;

// Precondition: value is a number. The limits are inclusive on both sides: 1000000 and -1000000
// pass, 1000001 does not.
bool RealInRange(const json& value) {
  const double v = value.get<double>();
  return std::isfinite(v) && std::abs(v) <= kMaxReal;
}

// Reads an array of minCount to maxCount numbers into out, which must have room for maxCount. On
// false, out may already hold the leading entries, so callers pass a local buffer and write the
// field only on success. Entries the array leaves out keep the caller's preset: [1, 0, 0] read as
// a colour leaves the fourth at 1.
bool ReadFloats(const json& value, std::size_t minCount, std::size_t maxCount, float* out) {
  if (!value.is_array() || value.size() < minCount || value.size() > maxCount) return false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (!value[i].is_number() || !RealInRange(value[i])) return false;
    out[i] = value[i].get<float>();
  }
  return true;
}

// Gives 0 to 15 for a digit in either case, and -1 for any other character, which the caller must
// test before combining digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts '#' followed by six or eight hex digits. out is assigned only after every digit has been
// read, so a malformed text leaves it unchanged.
bool ReadHexColor(const std::string& text, Color& out) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  // The fourth part stays 1 when the text has only six digits, which makes the colour opaque.
  float parts[4] = {1, 1, 1, 1};
  // i steps over digit pairs while k counts channels. Both allowed lengths are odd, so text[i + 1]
  // always exists. "#FF8000" gives 255/255 = 1, 128/255 = about 0.502, 0 and the preset alpha 1.
  for (std::size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
    int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    parts[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = Color(parts[0], parts[1], parts[2], parts[3]);
  return true;
}

// Brings the three number forms of the JSON library to one int64_t, then checks it against the
// range of the field's type. Nothing is stored unless the whole value fits, so 300 for a uint8_t
// is an error and not a wrapped 44.
void BindInteger(const json& value, const JsonPath& at, FieldRef field, BindContext& context) {
  const FieldType& type = field.type();
  int64_t v = 0;
  bool inRange = true;
  if (value.is_number_unsigned()) {
    auto u = value.get<uint64_t>();
    // Compared while still unsigned: 18446744073709551615 would become -1 after the cast below and
    // could then pass the signed range check.
    inRange = u <= static_cast<uint64_t>(type.maxInt);
    v = static_cast<int64_t>(u);
  } else if (value.is_number_integer()) {
    // Negative integers arrive here, since the library reports non-negative ones it parsed as
    // unsigned.
    v = value.get<int64_t>();
  } else if (value.is_number_float() && std::floor(value.get<double>()) == value.get<double>() &&
             std::abs(value.get<double>()) < 9.2e18) {
    v = static_cast<int64_t>(value.get<double>());
  } else {
    Mismatch(value, at, type, context);
    return;
  }
  if (!inRange || v < type.minInt || v > type.maxInt) {
    context.Error(at, fmt::format("expected an integer from {} to {}, found {}", type.minInt, type.maxInt,
                                  JsonFieldBinder::Describe(value)));
    return;
  }
  type.setInt(field.data(), v);
}

// Only value names are accepted; a number is a mismatch even if some enumerator has that value.
void BindEnum(const json& value, const JsonPath& at, FieldRef field, BindContext& context) {
  const FieldType& type = field.type();
  if (!value.is_string()) {
    Mismatch(value, at, type, context);
    return;
  }
  int64_t v = 0;
  if (!type.enumInfo->ValueOf(value.get_ref<const std::string&>(), v)) {
    context.Error(at, fmt::format("unknown value '{}' of enumeration {}", value.get_ref<const std::string&>(),
                                  type.name));
    return;
  }
  type.setInt(field.data(), v);
}

// An object keyed by enumeration names updates the entries it mentions and leaves the others
// alone, while an array gives the entries in order and sets the length of a growable list.
void BindList(const json& value, const JsonPath& at, FieldRef field, BindContext& context) {
  const FieldType& type = field.type();
  if (value.is_object() && type.indexEnum) {
    const EnumInfo& names = *type.indexEnum->enumInfo;
    // A growable list is sized once, before any entry is bound: deferred references point into it.
    if (type.resize) {
      // Starting from the present size means this form can grow the list but not shrink it. With 2
      // entries and keys whose values are 0 and 4, needed becomes 5. Unknown names and negative
      // values are passed over here and reported in the second loop.
      std::size_t needed = field.size();
      for (auto& [key, entry] : value.items()) {
        int64_t index = 0;
        if (names.ValueOf(key, index) && index >= 0) needed = std::max(needed, static_cast<std::size_t>(index) + 1);
      }
      if (needed != field.size()) type.resize(field.data(), needed);
    }
    // Read again after the resize. In a growable list every known, non-negative index now fits, so
    // the outside-the-list error below is left for negative values there, and for any index past
    // the end in a fixed-size list.
    std::size_t count = field.size();
    for (auto& [key, entry] : value.items()) {
      JsonPath here(at, key);
      // Marks where this entry's errors begin, so that the demotion below covers everything the
      // entry reports, nested faults included, but no earlier error.
      const std::size_t errorsBefore = context.errors().size();
      int64_t index = 0;
      if (!names.ValueOf(key, index)) {
        context.Error(here, fmt::format("unknown value '{}' of enumeration {}", key, names.name));
      } else if (index < 0 || static_cast<std::size_t>(index) >= count) {
        context.Error(here, fmt::format("value '{}' of enumeration {} is outside the list of {} entries", key,
                                        names.name, count));
      } else {
        JsonFieldBinder::BindValue(entry, here, field[static_cast<std::size_t>(index)], context);
      }
      if (type.skipBadEntries) context.DemoteErrorsSince(errorsBefore, "; skipped");
    }
    return;
  }
  if (!value.is_array()) {
    if (type.indexEnum) {
      context.Error(at, fmt::format("expected a list or an object keyed by {} names, found {}", type.indexEnum->name,
                                    JsonFieldBinder::Describe(value)));
    } else {
      Mismatch(value, at, type, context);
    }
    return;
  }
  std::size_t count = value.size();
  if (type.resize) {
    // Sized before the entries are bound, because a later reallocation would leave deferred
    // references pointing at freed storage. An empty array empties the list.
    type.resize(field.data(), count);
  } else if (count != field.size()) {
    context.Error(at, fmt::format("expected a list of {} entries, found {} entries", field.size(), count));
    // The overlapping part is still bound after the error: five values for a list of three fill
    // its three entries, and two values fill the first two.
    count = std::min(count, field.size());
  }
  for (std::size_t i = 0; i < count; ++i) JsonFieldBinder::BindValue(value[i], JsonPath(at, i), field[i], context);
}

void BindReference(const json& value, const JsonPath& at, FieldRef field, BindContext& context) {
  const FieldType& type = field.type();
  // Checked before null, so in a context without node references even null is reported.
  if (!context.allowsNodeReferences()) {
    context.Error(at, fmt::format("a record cannot refer to nodes, found {}", JsonFieldBinder::Describe(value)));
    return;
  }
  // Null clears the reference at once, as there is no path to resolve.
  if (value.is_null()) {
    if (type.kind == FieldKind::Node) {
      type.setNode(field.data(), nullptr);
    } else {
      type.setComponent(field.data(), nullptr);
    }
    return;
  }
  if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
    Mismatch(value, at, type, context);
    return;
  }
  // The node named by the path may not have been built yet, so the field itself is handed over
  // along with the path. The field's storage must therefore stay in place until the context
  // resolves it.
  context.Defer(field, value.get<std::string>(), at);
}

// Shared path for sprites, sounds and records: find looks the name up in the store, and set writes
// the resulting pointer. When a lookup fails, set is not called and the field keeps its earlier
// pointer.
template <class Find, class Set>
void BindNamedAsset(const json& value, const JsonPath& at, const FieldType& type, BindContext& context,
                    const char* what, Find find, Set set) {
  // Handled before the store is needed, so a field can be cleared even in a context that has no
  // assets.
  if (value.is_null()) {
    set(nullptr);
    return;
  }
  if (!value.is_string()) {
    Mismatch(value, at, type, context);
    return;
  }
  const std::string& name = value.get_ref<const std::string&>();
  if (!context.assets()) {
    context.Error(at, fmt::format("no asset store to find {} '{}'", what, name));
    return;
  }
  std::string why;
  auto* asset = find(*context.assets(), name, why);
  if (!asset) {
    // A reason filled in by the lookup takes the place of the plain "no sprite 'x'" message.
    context.Error(at, why.empty() ? fmt::format("no {} '{}'", what, name) : why);
    return;
  }
  set(asset);
}

}  // namespace

std::string JsonFieldBinder::Describe(const json& value) {
  if (value.is_object()) return "an object";
  if (value.is_array()) return "a list";
  std::string text = value.dump();
  // Keeps messages short: a text of 61 or more bytes is cut to 57 plus three dots, 60 in total.
  // The size counts the quotes that dump puts around a string.
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return text;
}

void JsonFieldBinder::BindObject(const json& data, const JsonPath& at, void* object, void (*describe)(void*, Fields&),
                                 std::string_view typeName, BindContext& context,
                                 std::initializer_list<std::string_view> reserved) {
  if (!data.is_object()) {
    context.Error(at, fmt::format("expected an object of {}, found {}", typeName, Describe(data)));
    return;
  }
  // The binder holds references to data, at and context, so it must not outlive this call.
  JsonFieldBinder binder(data, at, context);
  describe(object, binder);
  // Must follow describe, which fills declared_ through Field. A key left over here, such as a
  // misspelt field name, would otherwise be dropped without notice.
  for (auto& [key, unused] : data.items()) {
    std::string_view k = key;
    if (std::find(reserved.begin(), reserved.end(), k) != reserved.end()) continue;
    if (std::find(binder.declared_.begin(), binder.declared_.end(), k) != binder.declared_.end()) continue;
    context.Error(JsonPath(at, key), fmt::format("unknown field '{}' of {}", key, typeName));
  }
}

void JsonFieldBinder::Field(std::string_view name, FieldRef field) {
  // Recorded whether or not the data has the key. Only a view is kept, so the name's characters
  // must live until BindObject has finished its check; string literals do.
  declared_.push_back(name);
  auto it = data_.find(name);
  // A missing key is no error: the field keeps the value the object already had, which is how
  // defaults work.
  if (it == data_.end()) return;
  BindValue(*it, JsonPath(at_, name), field, context_);
}

// Casts the field's untyped address according to its kind, so kind must match the real C++ type
// behind the pointer. Each case tests the JSON type before reading, since the library's get throws
// on a wrong one.
void JsonFieldBinder::BindValue(const json& value, const JsonPath& at, FieldRef field, BindContext& context) {
  const FieldType& type = field.type();
  void* p = field.data();
  switch (type.kind) {
    case FieldKind::Bool:
      if (!value.is_boolean()) return Mismatch(value, at, type, context);
      *static_cast<bool*>(p) = value.get<bool>();
      return;
    case FieldKind::Integer:
      return BindInteger(value, at, field, context);
    case FieldKind::Real:
      // Integers are numbers too, so 5 binds to a float field as well as 5.0.
      if (!value.is_number()) return Mismatch(value, at, type, context);
      if (!RealInRange(value)) {
        return context.Error(at, fmt::format("expected a number from -{0:g} to {0:g}, found {1}", kMaxReal,
                                             JsonFieldBinder::Describe(value)));
      }
      type.setReal(p, value.get<double>());
      return;
    case FieldKind::String:
      if (!value.is_string()) return Mismatch(value, at, type, context);
      *static_cast<std::string*>(p) = value.get<std::string>();
      return;
    case FieldKind::Enum:
      return BindEnum(value, at, field, context);
    case FieldKind::Color: {
      float c[4] = {1, 1, 1, 1};
      auto& out = *static_cast<Color*>(p);
      // A text that is not a valid hex colour falls through to ReadFloats, which refuses anything
      // but an array, and so ends in the same mismatch message.
      if (value.is_string() && ReadHexColor(value.get_ref<const std::string&>(), out)) return;
      if (!ReadFloats(value, 3, 4, c)) return Mismatch(value, at, type, context);
      out = Color(c[0], c[1], c[2], c[3]);
      return;
    }
    case FieldKind::Vector2: {
      float v[2];
      if (!ReadFloats(value, 2, 2, v)) return Mismatch(value, at, type, context);
      *static_cast<Vector2*>(p) = Vector2(v[0], v[1]);
      return;
    }
    case FieldKind::Vector3: {
      float v[3];
      if (!ReadFloats(value, 3, 3, v)) return Mismatch(value, at, type, context);
      *static_cast<Vector3*>(p) = Vector3(v[0], v[1], v[2]);
      return;
    }
    case FieldKind::Node:
    case FieldKind::Component:
      return BindReference(value, at, field, context);
    case FieldKind::Sprite:
      return BindNamedAsset(
          value, at, type, context, "sprite",
          [](AssetLookup& assets, const std::string& name, std::string& why) { return assets.FindSprite(name, why); },
          [&](const Sprite* s) { *static_cast<const Sprite**>(p) = s; });
    case FieldKind::AudioClip:
      return BindNamedAsset(
          value, at, type, context, "sound",
          [](AssetLookup& assets, const std::string& name, std::string& why) { return assets.FindAudioClip(name, why); },
          [&](const AudioClip* c) { *static_cast<const AudioClip**>(p) = c; });
    case FieldKind::Record:
      return BindNamedAsset(
          value, at, type, context, "record",
          [](AssetLookup& assets, const std::string& name, std::string& why) { return assets.FindRecord(name, why); },
          [&](const Record* r) {
            // setRecord both tests the type and stores the pointer; it returns false when the
            // record is of another type, and the message then names both types.
            if (r && !type.setRecord(p, r)) {
              context.Error(at, fmt::format("record '{}' is a {}, expected {}", r->assetName(), r->TypeName(),
                                            type.targetType));
            } else if (!r) {
              type.setRecord(p, nullptr);
            }
          });
    case FieldKind::Object:
      // The nested object gets a binder of its own, so its unknown keys are checked against its
      // own fields and not those of the outer object.
      return BindObject(value, at, p, type.describe, type.name, context);
    case FieldKind::List:
      return BindList(value, at, field, context);
  }
}

}  // namespace engine
