#pragma once
#include <string_view>

#include "engine/platform/PermissionCallbacks.h"

namespace engine {

// Android runtime permissions by their Android names ("android.permission.CAMERA").
class IPermissions {
 public:
  virtual ~IPermissions() = default;
  // True when the user has granted the permission.
  virtual bool HasUserAuthorizedPermission(std::string_view permission) = 0;
  // Asks the user for the permission; the answer comes through one of the callbacks, never
  // from inside this call (at the earliest in the next frame's host-event phase).
  virtual void RequestUserPermission(std::string_view permission, PermissionCallbacks callbacks) = 0;
};

}  // namespace engine
