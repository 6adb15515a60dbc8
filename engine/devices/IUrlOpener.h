#pragma once
#include <functional>
#include <string>
#include <utility>

namespace engine {

// Opens a web address in the system's browser.
class IUrlOpener {
 public:
  // The address that could not be handed to a browser, and why.
  using Failed = std::function<void(const std::string& url, const std::string& why)>;

  virtual ~IUrlOpener() = default;
  // Hands the address to the browser; failures are logged and reported to the failure
  // handler, never thrown.
  virtual void OpenURL(const std::string& url) = 0;
  // Who tells the user when no browser takes an address (the app shows a message); empty: nobody.
  void SetOnFailed(Failed onFailed) { onFailed_ = std::move(onFailed); }

 protected:
  void ReportFailed(const std::string& url, const std::string& why) {
    if (onFailed_) onFailed_(url, why);
  }

 private:
  Failed onFailed_;
};

}  // namespace engine
