#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace Korvane::Core {

// The addresses the app sends its user to: the privacy notice online, the product page, and the
// support team's mail address. The defaults live here and nowhere else; a deployment sets its
// own in the data folder's "addresses.json", any of
//   {"privacyPolicy": "https://...", "productPage": "https://...", "supportEmail": "help@..."}
// (a field left out keeps its default).
struct AppAddresses {
  static constexpr const char* FILE_NAME = "addresses.json";
  static constexpr std::string_view DEFAULT_PRIVACY_POLICY = "https://www.korvane.example/privacy/app-notice-us";
  static constexpr std::string_view DEFAULT_PRODUCT_PAGE = "https://www.korvane.example/doda";
  static constexpr std::string_view DEFAULT_SUPPORT_EMAIL = "support@korvane.example";

  std::string privacyPolicy{DEFAULT_PRIVACY_POLICY};
  std::string productPage{DEFAULT_PRODUCT_PAGE};
  std::string supportEmail{DEFAULT_SUPPORT_EMAIL};

  // The addresses in use (the defaults until Load replaces some).
  static AppAddresses& Current();
  // True for an address on the reserved ".example" domain, which never resolves (a built-in
  // default the deployment has not replaced): "https://www.korvane.example/doda",
  // "mailto:support@korvane.example".
  static bool IsPlaceholder(std::string_view address);
  // Opens an address in the system browser (a mailto: address in the mail program). A
  // placeholder is not opened onto a page that does not exist: it is logged and handed to the
  // unavailable handler, which tells the user.
  static void Open(const std::string& address);
  using Unavailable = std::function<void(const std::string& address)>;
  // Who tells the user of an address that is not set up (the app shows a message); empty: nobody.
  static void SetOnUnavailable(Unavailable onUnavailable);

  // Reads the file into Current(); a missing file changes nothing. False (and `error` set, with
  // Current() unchanged) when the file is unreadable or a field is not a non-empty text.
  static bool Load(const std::filesystem::path& file, std::string& error);
};

}  // namespace Korvane::Core
