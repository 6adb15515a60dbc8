/*
 * Keeps an answer per permission name and a list of requests that still have none. A request is
 * either delivered at once from its stored answer or parked until Set or GrantAll settles it. Both
 * store the new answer before delivering, so a callback that asks again sees it. Deliver picks the
 * one matching handler and passes it to the engine's main thread.
 */
#include "engine/platform/HeadlessPermissions.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

bool HeadlessPermissions::HasUserAuthorizedPermission(std::string_view permission) {
  return answer(permission) == Answer::Granted;
}

void HeadlessPermissions::RequestUserPermission(std::string_view permission, PermissionCallbacks callbacks) {
  std::string name(permission);
  // Leaves an existing answer alone; a new name is recorded so that known() lists it even while it
  // waits.
  answers_.try_emplace(name, allGranted_ ? Answer::Granted : Answer::Ask);
  Answer a = answer(name);
  if (a == Answer::Ask) {
    waiting_.push_back({std::move(name), std::move(callbacks)});
    return;
  }
  Deliver(name, callbacks, a);
}

void HeadlessPermissions::Set(std::string_view permission, Answer a) {
  answers_[std::string(permission)] = a;
  if (a == Answer::Ask) return;
  // Requests leave the waiting list before any callback runs, since without an engine a callback
  // runs right here and may make new requests.
  std::vector<Request> answered;
  std::erase_if(waiting_, [&](Request& r) {
    if (r.permission != permission) return false;
    answered.push_back(std::move(r));
    return true;
  });
  for (auto& r : answered) Deliver(r.permission, r.callbacks, a);
}

void HeadlessPermissions::GrantAll() {
  // The flag covers names not in the map yet; the loop below overwrites those already there,
  // including denials.
  allGranted_ = true;
  for (auto& [name, a] : answers_) a = Answer::Granted;
  auto answered = std::move(waiting_);
  waiting_.clear();
  for (auto& r : answered) Deliver(r.permission, r.callbacks, Answer::Granted);
}

HeadlessPermissions::Answer HeadlessPermissions::answer(std::string_view permission) const {
  auto it = answers_.find(permission);
  if (it != answers_.end()) return it->second;
  return allGranted_ ? Answer::Granted : Answer::Ask;
}

std::vector<std::string> HeadlessPermissions::waiting() const {
  std::vector<std::string> names;
  for (auto& r : waiting_) names.push_back(r.permission);
  return names;
}

std::vector<std::pair<std::string, HeadlessPermissions::Answer>> HeadlessPermissions::known() const {
  std::vector<std::pair<std::string, Answer>> out;
  for (auto& [name, a] : answers_) out.emplace_back(name, answer(name));
  return out;
}

// Waiting requests are dropped without a callback.
void HeadlessPermissions::Reset() {
  answers_.clear();
  waiting_.clear();
  allGranted_ = false;
}

std::string_view HeadlessPermissions::Name(Answer a) {
  switch (a) {
    case Answer::Ask: return "ask";
    case Answer::Granted: return "grant";
    case Answer::Denied: return "deny";
    case Answer::DeniedForGood: return "never";
  }
  return "ask";
}

void HeadlessPermissions::Deliver(const std::string& permission, const PermissionCallbacks& callbacks, Answer a) {
  const std::function<void(const std::string&)>* handler = nullptr;
  if (a == Answer::Granted) handler = &callbacks.PermissionGranted;
  if (a == Answer::Denied) handler = &callbacks.PermissionDenied;
  if (a == Answer::DeniedForGood) handler = &callbacks.PermissionDeniedAndDontAskAgain;
  // Ask has no handler, and a callback left empty means nobody is told.
  if (!handler || !*handler) return;
  // Captures copies, because the posted call can run after the caller's request is gone.
  auto call = [fn = *handler, permission] { fn(permission); };
  if (Engine* engine = Engine::current()) {
    engine->mainThread().Post(std::move(call));
  } else {
    call();
  }
}

}  // namespace engine
