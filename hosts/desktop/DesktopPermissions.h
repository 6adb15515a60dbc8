#pragma once
#include <set>
#include <string>
#include <string_view>

#include "engine/platform/IPermissions.h"

// Android runtime permissions on a desktop, where the user grants nothing per app: every
// permission counts as granted unless the toy panel's phone side denies it, and a request is
// answered in the next host-event phase (never from inside the call).
class DesktopPermissions : public engine::IPermissions {
 public:
  bool HasUserAuthorizedPermission(std::string_view permission) override { return !denied(permission); }
  void RequestUserPermission(std::string_view permission, engine::PermissionCallbacks callbacks) override;

  // Denies a permission from now on (requests are answered "denied"), or grants it again.
  void SetDenied(std::string_view permission, bool denied);
  // Grants every permission again.
  void GrantAll() { denied_.clear(); }
  bool denied(std::string_view permission) const { return denied_.contains(std::string(permission)); }

 private:
  std::set<std::string> denied_;
};
