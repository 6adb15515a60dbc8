#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// Stands in for an animation driver: it has no animations, it keeps the parameters and
// triggers it is given and a log of every call, so that screens can read them back and tests
// can check what a component told it. A trigger stays set until reset (there is no state
// machine to consume it). Setting a parameter to the value it has is not logged again (drivers
// set theirs every frame), and the log keeps the latest calls only.
class Animator : public Component {
  DODA_COMPONENT(Animator)
 public:
  // Playback speed multiplier (recorded only).
  float speed = 1;

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  // True while the trigger is set.
  bool GetTrigger(std::string_view name) const;
  // How many times the trigger was set since the start (or ClearHistory).
  int TriggerCount(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  // Starts a state by name (recorded only).
  void Play(std::string_view state);
  // The last state passed to Play ("" before any).
  const std::string& currentState() const { return state_; }

  // The calls in order, as "SetTrigger blink", "SetFloat speed 1.5", "Play Idle", ...
  const std::vector<std::string>& history() const { return history_; }
  void ClearHistory();
  void Describe(Fields& f) override;

 private:
  void Record(std::string line);

  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, bool, std::less<>> bools_;
  std::map<std::string, int, std::less<>> ints_;
  std::map<std::string, bool, std::less<>> triggers_;
  std::map<std::string, int, std::less<>> triggerCounts_;
  std::vector<std::string> history_;
  std::string state_;
};

}  // namespace engine
