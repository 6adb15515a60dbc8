#pragma once
#include <string>
#include <utility>

namespace Korvane::Core {

// The outcome of ServiceRegistry::RegisterService: success, or the error that the app reports
// to the caller in place of raising it (the app uses no exceptions for control flow).
class [[nodiscard]] ServiceRegistration {
 public:
  enum class Error {
    None,
    // The service id was already taken; the registry is unchanged.
    DuplicateServiceId,
    // The interface already had a service (under another id); the id was recorded and the new
    // service made, but it is not handed out.
    DuplicateInterface,
  };

  static ServiceRegistration Success() { return {}; }
  static ServiceRegistration Failure(Error error, std::string message) {
    ServiceRegistration r;
    r.error_ = error;
    r.message_ = std::move(message);
    return r;
  }

  // True when the service was registered.
  bool ok() const { return error_ == Error::None; }
  explicit operator bool() const { return ok(); }
  Error error() const { return error_; }
  // The error's text ("A service has already been registered with the id: analytics"); empty on success.
  const std::string& message() const { return message_; }

 private:
  Error error_ = Error::None;
  std::string message_;
};

}  // namespace Korvane::Core
