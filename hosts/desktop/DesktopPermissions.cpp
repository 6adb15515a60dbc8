#include "hosts/desktop/DesktopPermissions.h"

#include <string>

#include "engine/core/Engine.h"

void DesktopPermissions::RequestUserPermission(std::string_view permission, engine::PermissionCallbacks callbacks) {
  engine::Engine* engine = engine::Engine::current();
  if (!engine) return;
  engine->mainThread().Post([name = std::string(permission), granted = std::move(callbacks.PermissionGranted)] {
    if (granted) granted(name);
  });
}
