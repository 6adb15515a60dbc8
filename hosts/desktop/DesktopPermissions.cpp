/*
 * Keeps a set of denied permission names and answers each request from it through the engine's
 * main-thread queue.
 */
#include "hosts/desktop/DesktopPermissions.h"

#include "engine/core/Engine.h"

void DesktopPermissions::RequestUserPermission(std::string_view permission, engine::PermissionCallbacks callbacks) {
  engine::Engine* engine = engine::Engine::current();
  if (!engine) return;
  // The verdict is taken when the request is made, so a later SetDenied doesn't change it; the
  // name is copied to outlive the caller's view.
  engine->mainThread().Post([name = std::string(permission), denied = denied(permission),
                             callbacks = std::move(callbacks)] {
    const auto& answer = denied ? callbacks.PermissionDenied : callbacks.PermissionGranted;
    if (answer) answer(name);
  });
}

void DesktopPermissions::SetDenied(std::string_view permission, bool denied) {
  if (denied) {
    denied_.insert(std::string(permission));
  } else {
    denied_.erase(std::string(permission));
  }
}
