/*
 * Declares an enumeration, an array indexed by it, a plain struct, two records and two components
 * for the binding tests. Each struct or class hands its members to a Fields object in Describe,
 * pairing a name with a reference, and that pairing is what lets JSON text reach the member.
 * RegisterTestTypes has to run before a document that names these types is loaded.
 */
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/serialization/ComponentRegistry.h"
#include "engine/serialization/EnumTraits.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/Record.h"
#include "engine/serialization/RecordRegistry.h"

// Types that declare one field of every kind, shared by the serialisation and asset tests.

enum class Modes : uint8_t { Party = 0, Night = 1, Prank = 2 };

inline std::string ToString(Modes m) {
  switch (m) {
    case Modes::Party: return "Party";
    case Modes::Night: return "Night";
    case Modes::Prank: return "Prank";
  }
  // Reached only for a number that is no enumerator: static_cast<Modes>(5) gives "5". Without a
  // default case, compilers can warn when a new enumerator is not handled.
  return std::to_string(static_cast<int>(m));
}

DODA_ENUM(Modes);

// A stand-in for an enumeration-indexed array from another layer, bound through ListTraits.
template <class T>
struct PerMode {
  // The braces set the slots to zero, so modes that the data leaves out read as 0.
  std::array<T, 3> values{};
  // The index is not checked, so m must be one of the three enumerators.
  T& operator[](Modes m) { return values[static_cast<std::size_t>(m)]; }
};

// Must stay ahead of the first code that binds a PerMode, because a specialisation has to be
// declared before its first use. The 3 in Size has to agree with the array's length above.
template <class T>
struct engine::ListTraits<PerMode<T>> {
  using Element = T;
  using Index = Modes;
  static constexpr bool fixedSize = true;
  static std::size_t Size(const PerMode<T>&) { return 3; }
  static T& At(PerMode<T>& a, std::size_t i) { return a.values[i]; }
};

struct Entry {
  std::string title;
  int count = 0;
  Modes mode = Modes::Party;
  void Describe(engine::Fields& f) { f("title", title)("count", count)("mode", mode); }
};

class ProbeRecord : public engine::Record {
  DODA_RECORD(ProbeRecord)
 public:
  std::string title;
  std::vector<Entry> entries;
  // Points to the record's own type, so one record can lead to another.
  const ProbeRecord* next = nullptr;
  const engine::Sprite* icon = nullptr;
  void Describe(engine::Fields& f) override { f("title", title)("entries", entries)("next", next)("icon", icon); }
};

class OtherRecord : public engine::Record {
  DODA_RECORD(OtherRecord)
 public:
  int value = 0;
  engine::Ref<engine::Node> node;
  void Describe(engine::Fields& f) override { f("value", value)("node", node); }
};

class Target : public engine::Component {
  DODA_COMPONENT(Target)
 public:
  int value = 0;
  void Describe(engine::Fields& f) override { f("value", value); }
};

class Probe : public engine::Component {
  DODA_COMPONENT(Probe)
 public:
  bool flag = false;
  int number = 0;
  int64_t big = 0;
  uint8_t small = 0;
  uint16_t medium = 0;
  float ratio = 0;
  double precise = 0;
  std::string label;
  Modes mode = Modes::Party;
  engine::Color tint;
  engine::Vector2 offset;
  engine::Vector3 scale;
  engine::Ref<engine::Node> panel;
  engine::Ref<Target> target;
  engine::Ref<engine::Component> any;
  const engine::Sprite* icon = nullptr;
  const engine::AudioClip* click = nullptr;
  const ProbeRecord* record = nullptr;
  Entry entry;
  std::vector<int> numbers;
  std::vector<engine::Ref<Target>> targets;
  std::array<float, 3> weights{};
  PerMode<int> perMode;
  std::vector<Entry> entries;

  // The names are the JSON keys that the tests write, so renaming one here breaks their data.
  // Order counts too: the tests expect flag to be listed first.
  void Describe(engine::Fields& f) override {
    f("flag", flag)("number", number)("big", big)("small", small)("medium", medium)("ratio", ratio);
    f("precise", precise)("label", label)("mode", mode)("tint", tint)("offset", offset)("scale", scale);
    f("panel", panel)("target", target)("any", any)("icon", icon)("click", click)("record", record);
    f("entry", entry)("numbers", numbers)("targets", targets)("weights", weights)("perMode", perMode);
    f("entries", entries);
  }
};

// Being inline, it can be included by several test sources without duplicate definitions at link
// time.
inline void RegisterTestTypes() {
  engine::ComponentRegistry::Register<Probe>();
  engine::ComponentRegistry::Register<Target>();
  engine::RecordRegistry::Register<ProbeRecord>();
  engine::RecordRegistry::Register<OtherRecord>();
}
