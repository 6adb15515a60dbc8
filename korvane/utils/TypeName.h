#pragma once
#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include <cxxabi.h>

namespace Korvane::Utils {

// The full C++ name of a type, namespaces included ("Korvane::Core::Privacy::PrivacyUIService");
// the compiler's mangled name when it cannot be demangled.
template <class T>
std::string TypeName() {
  const char* mangled = typeid(T).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

}  // namespace Korvane::Utils
