/*
 * Stores named values in maps, one per type, and writes calls to a text log through Record().
 * Setters go through StoreValue(), whose result tells whether anything changed and so whether to
 * log; getters go through LookupValue(), which gives false, 0 or 0.0 for a name never set and does
 * not add it.
 */
#include "engine/ui/Animator.h"

#include <fmt/format.h>
#include "engine/serialization/Fields.h"

namespace engine {

namespace {

template <class M, class V>
V LookupValue(const M& map, std::string_view name, V fallback) {
  auto it = map.find(name);
  return it == map.end() ? fallback : it->second;
}

// Stores a value; false when it was already there.
template <class M, class V>
bool StoreValue(M& map, std::string_view name, V value) {
  // The maps compare with std::less<>, so the search takes the string_view as it is; a std::string
  // is built only for a new name.
  auto it = map.find(name);
  if (it == map.end()) {
    map.emplace(std::string(name), value);
    return true;
  }
  if (it->second == value) return false;
  it->second = value;
  return true;
}

// The history keeps the latest calls only.
constexpr std::size_t kHistoryLimit = 1000;

}  // namespace

// Unlike the parameter setters, this logs and counts every call, even when the trigger is already
// set.
void Animator::SetTrigger(std::string_view name) {
  StoreValue(triggers_, name, true);
  StoreValue(triggerCounts_, name, LookupValue(triggerCounts_, name, 0) + 1);
  Record(fmt::format("SetTrigger {}", name));
}

void Animator::ResetTrigger(std::string_view name) {
  StoreValue(triggers_, name, false);
  Record(fmt::format("ResetTrigger {}", name));
}

bool Animator::GetTrigger(std::string_view name) const { return LookupValue(triggers_, name, false); }

int Animator::TriggerCount(std::string_view name) const { return LookupValue(triggerCounts_, name, 0); }

void Animator::SetFloat(std::string_view name, float value) {
  // The first set of a name is logged even for 0, the value GetFloat() already gave.
  if (StoreValue(floats_, name, value)) Record(fmt::format("SetFloat {} {}", name, value));
}

float Animator::GetFloat(std::string_view name) const { return LookupValue(floats_, name, 0.0f); }

void Animator::SetBool(std::string_view name, bool value) {
  if (StoreValue(bools_, name, value)) Record(fmt::format("SetBool {} {}", name, value));
}

bool Animator::GetBool(std::string_view name) const { return LookupValue(bools_, name, false); }

void Animator::SetInteger(std::string_view name, int value) {
  if (StoreValue(ints_, name, value)) Record(fmt::format("SetInteger {} {}", name, value));
}

int Animator::GetInteger(std::string_view name) const { return LookupValue(ints_, name, 0); }

void Animator::Play(std::string_view state) {
  state_ = std::string(state);
  Record(fmt::format("Play {}", state));
}

void Animator::Record(std::string line) {
  // At 1000 lines the oldest 500 go in one erase, so the remaining lines are not shifted on every
  // call.
  if (history_.size() >= kHistoryLimit) history_.erase(history_.begin(), history_.begin() + kHistoryLimit / 2);
  history_.push_back(std::move(line));
}

// Parameters, set triggers and the current state are kept.
void Animator::ClearHistory() {
  history_.clear();
  triggerCounts_.clear();
}

void Animator::Describe(Fields& f) { f("speed", speed); }

}  // namespace engine
