#pragma once
#include <string_view>

#include "engine/platform/IPermissions.h"

// Android runtime permissions on a desktop, where the user grants nothing per app: every
// permission counts as granted, and a request is answered "granted" in the next host-event
// phase (never from inside the call).
class DesktopPermissions : public engine::IPermissions {
 public:
  bool HasUserAuthorizedPermission(std::string_view) override { return true; }
  void RequestUserPermission(std::string_view permission, engine::PermissionCallbacks callbacks) override;
};
