#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "korvane/core/BaseService.h"
#include "korvane/core/ServiceRegistration.h"
#include "korvane/utils/Singleton.h"
#include "korvane/utils/TypeName.h"

namespace Korvane::Core {

// The one place where the platform services are found: each service is registered once under
// a text id and an interface type, made at registration and handed out by interface for the
// life of the process (the registry never removes one).
//
// Registration and lookup hold a re-entrant lock for their whole body, so a service's
// constructor, which runs under the lock, may itself look services up. The usage signal and
// everything else run on the main thread without the lock.
class ServiceRegistry : public Utils::Singleton<ServiceRegistry> {
 public:
  ServiceRegistry() = default;

  // Records that `serviceId` is served by T under interface I and makes the one T at once.
  // Logs "Register Service : " and, once made, "Service Created : " with T's full name. Fails
  // (and changes nothing) when the id is taken; fails after recording the id when I already
  // has a service.
  template <class I, class T>
  ServiceRegistration RegisterService(std::string_view serviceId) {
    static_assert(std::is_base_of_v<I, T>, "RegisterService<I, T>: T implements I");
    std::lock_guard lock(_thisLock);
    const std::string concreteName = Utils::TypeName<T>();
    if (auto refused = BeginRegistration(serviceId, concreteName, typeid(T), typeid(I)); !refused.ok()) return refused;
    T* made = new (std::nothrow) T();
    if (!made) return NoteFailedCreation(concreteName);
    BaseService* base = nullptr;
    if constexpr (std::is_base_of_v<BaseService, T>) base = made;
    Owner owner(made, [](void* p) { delete static_cast<T*>(p); });
    return AddService(typeid(I), Utils::TypeName<I>(), static_cast<I*>(made), base, std::move(owner), concreteName);
  }

  // The service registered under interface I, or nullptr when there is none. Never makes one.
  template <class I>
  I* GetService() {
    std::lock_guard lock(_thisLock);
    return static_cast<I*>(Find(typeid(I)));
  }

  // Tells every service, in registration order, that the user's usage status (age) may have
  // changed: BaseServices re-evaluate; any other service logs "Service is not a Base Service".
  void SignalSystemUsageStatusToServices();

 private:
  using Owner = std::unique_ptr<void, void (*)(void*)>;
  struct ServiceEntry {
    std::type_index interfaceType;
    void* service;         // the object as an I*
    BaseService* base;     // the same object as a BaseService, or nullptr
    Owner owner;
  };

  ServiceRegistration BeginRegistration(std::string_view serviceId, const std::string& concreteName,
                                        std::type_index concrete, std::type_index interface);
  ServiceRegistration NoteFailedCreation(const std::string& concreteName);
  ServiceRegistration AddService(std::type_index interface, const std::string& interfaceName, void* service,
                                 BaseService* base, Owner owner, const std::string& concreteName);
  void* Find(std::type_index interface) const;

  std::vector<ServiceEntry> _services;  // in registration order
  std::map<std::string, std::type_index, std::less<>> _concreteTypes;
  std::map<std::string, std::type_index, std::less<>> _interfaceTypes;
  std::recursive_mutex _thisLock;
};

}  // namespace Korvane::Core
