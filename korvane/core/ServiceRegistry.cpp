/*
 * Keeps the services in registration order and finds them by interface type. RegisterService takes
 * the lock and runs the steps here: BeginRegistration records the id, the template makes the
 * object, and AddService stores it, or NoteFailedCreation ends the call when allocation fails.
 * These helpers and Find take no lock themselves and rely on the caller holding it.
 */
#include "korvane/core/ServiceRegistry.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"

namespace Korvane::Core {

ServiceRegistration ServiceRegistry::BeginRegistration(std::string_view serviceId, const std::string& concreteName,
                                                       std::type_index concrete, std::type_index interface) {
  engine::Debug::Log("Register Service : " + concreteName);
  if (_concreteTypes.contains(serviceId)) {
    return ServiceRegistration::Failure(
        ServiceRegistration::Error::DuplicateServiceId,
        fmt::format("A service has already been registered with the id: {}", serviceId));
  }
  // Recorded before the service is made, so a constructor that registers the same id again is
  // refused.
  _concreteTypes.insert_or_assign(std::string(serviceId), concrete);
  _interfaceTypes.insert_or_assign(std::string(serviceId), interface);
  return ServiceRegistration::Success();
}

ServiceRegistration ServiceRegistry::NoteFailedCreation(const std::string& concreteName) {
  // The id stays recorded without a service, as the steps before creation have taken effect.
  engine::Debug::Log("Failed to create service : " + concreteName);
  // Reported as success, so the caller carries on and a later GetService for the interface gives
  // nullptr.
  return ServiceRegistration::Success();
}

ServiceRegistration ServiceRegistry::AddService(std::type_index interface, const std::string& interfaceName,
                                                void* service, BaseService* base, Owner owner,
                                                const std::string& concreteName) {
  // The new service's constructor has already run by now. On a refusal, owner goes out of scope
  // and deletes it.
  if (Find(interface)) {
    return ServiceRegistration::Failure(
        ServiceRegistration::Error::DuplicateInterface,
        fmt::format("An item with the same key has already been added. Key: {}", interfaceName));
  }
  // A service registered from inside another's constructor is stored first, ahead of the one being
  // made.
  _services.push_back(ServiceEntry{interface, service, base, std::move(owner)});
  engine::Debug::Log("Service Created : " + concreteName);
  return ServiceRegistration::Success();
}

void* ServiceRegistry::Find(std::type_index interface) const {
  for (const ServiceEntry& entry : _services) {
    // Only the exact interface type matches, not a base of it; this lets GetService cast the
    // untyped pointer back to the type it was stored as.
    if (entry.interfaceType == interface) return entry.service;
  }
  return nullptr;
}

void ServiceRegistry::SignalSystemUsageStatusToServices() {
  // By index: a service may register another one while it re-evaluates.
  for (std::size_t i = 0; i < _services.size(); ++i) {
    // The size is read again on each pass, so a service added during the signal is signalled too.
    // The pointer leads to the service itself, so it stays valid if the vector grows.
    if (BaseService* base = _services[i].base) {
      base->UpdateUsageStatus();
    } else {
      engine::Debug::Log("Service is not a Base Service");
    }
  }
}

}  // namespace Korvane::Core
