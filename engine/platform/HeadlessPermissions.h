#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/IPermissions.h"

namespace engine {

// The permissions of a phone with no user: what a script or a test says the user answers.
// Every permission starts as Ask: not granted, and a request waits for its answer (the system
// dialog stays up) until the permission is set to Granted, Denied or DeniedForGood. A request
// for a permission already set is answered the same way. Answers are delivered in the next
// host-event phase of the current engine (at once when no engine runs).
class HeadlessPermissions : public IPermissions {
 public:
  enum class Answer { Ask, Granted, Denied, DeniedForGood };

  bool HasUserAuthorizedPermission(std::string_view permission) override;
  void RequestUserPermission(std::string_view permission, PermissionCallbacks callbacks) override;

  // Sets what the user answers for a permission from now on, answering its waiting requests
  // (Ask leaves them waiting).
  void Set(std::string_view permission, Answer answer);
  // Grants every permission, named or not, answering every waiting request; a later Set still
  // changes one permission.
  void GrantAll();
  // The answer set for a permission (after GrantAll, Granted for every one not set since).
  Answer answer(std::string_view permission) const;
  // The permissions with a request waiting for its answer, in request order.
  std::vector<std::string> waiting() const;
  // Every permission set or asked for, by name, with its answer.
  std::vector<std::pair<std::string, Answer>> known() const;
  // Forgets every answer and waiting request.
  void Reset();

  // The answer's word as the headless host writes it: ask, grant, deny, never.
  static std::string_view Name(Answer answer);

 private:
  struct Request {
    std::string permission;
    PermissionCallbacks callbacks;
  };
  static void Deliver(const std::string& permission, const PermissionCallbacks& callbacks, Answer answer);

  std::map<std::string, Answer, std::less<>> answers_;
  std::vector<Request> waiting_;
  bool allGranted_ = false;
};

}  // namespace engine
