/*
 * Holds the fixed name lists that command arguments are checked against, and the lookups on them.
 * The key and permission lists are built on first use and then kept for the rest of the run, so
 * the references and views handed out stay valid. Key names match in any case, while permissions
 * must match exactly.
 */
#include "hosts/headless/KnownNames.h"

#include <algorithm>
#include <cctype>

namespace {

bool SameText(std::string_view a, std::string_view b) {
  // The length test comes first because std::equal gets no end for b and would read past a shorter
  // one.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values other than EOF, and a plain char above 127
           // can be negative, hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::vector<std::string> MakeKeys() {
  std::vector<std::string> keys = {"Escape", "Return", "Enter", "KeypadEnter", "Backspace", "Tab", "Space",
                                   "Delete", "Insert", "Home", "End", "PageUp", "PageDown", "Left", "Right",
                                   "Up", "Down"};
  for (int i = 1; i <= 12; ++i) keys.push_back("F" + std::to_string(i));
  // Builds a string of one character: count 1, then the letter.
  for (char c = 'A'; c <= 'Z'; ++c) keys.emplace_back(1, c);
  for (char c = '0'; c <= '9'; ++c) keys.emplace_back(1, c);
  return keys;
}

std::vector<std::string> Prefixed(std::initializer_list<std::string_view> names) {
  std::vector<std::string> out;
  for (std::string_view n : names) out.push_back("android.permission." + std::string(n));
  return out;
}

}  // namespace

const std::vector<std::string>& KnownNames::Keys() {
  static const std::vector<std::string> keys = MakeKeys();
  return keys;
}

// Gives back the listed spelling, so "escape" yields "Escape". The view points into the static
// list and not into the argument.
std::string_view KnownNames::Key(std::string_view name) {
  for (const std::string& key : Keys()) {
    if (SameText(key, name)) return key;
  }
  return {};
}

const std::vector<std::string>& KnownNames::Permissions() {
  // Android's runtime ("dangerous") permissions: the ones an app asks the user for.
  static const std::vector<std::string> names = Prefixed({
      "ACCEPT_HANDOVER", "ACCESS_BACKGROUND_LOCATION", "ACCESS_COARSE_LOCATION", "ACCESS_FINE_LOCATION",
      "ACCESS_MEDIA_LOCATION", "ACTIVITY_RECOGNITION", "ADD_VOICEMAIL", "ANSWER_PHONE_CALLS", "BLUETOOTH_ADVERTISE",
      "BLUETOOTH_CONNECT", "BLUETOOTH_SCAN", "BODY_SENSORS", "BODY_SENSORS_BACKGROUND", "CALL_PHONE", "CAMERA",
      "GET_ACCOUNTS", "NEARBY_WIFI_DEVICES", "POST_NOTIFICATIONS", "PROCESS_OUTGOING_CALLS", "READ_CALENDAR",
      "READ_CALL_LOG", "READ_CONTACTS", "READ_EXTERNAL_STORAGE", "READ_MEDIA_AUDIO", "READ_MEDIA_IMAGES",
      "READ_MEDIA_VIDEO", "READ_MEDIA_VISUAL_USER_SELECTED", "READ_PHONE_NUMBERS", "READ_PHONE_STATE", "READ_SMS",
      "RECEIVE_MMS", "RECEIVE_SMS", "RECEIVE_WAP_PUSH", "RECORD_AUDIO", "SEND_SMS", "USE_SIP", "UWB_RANGING",
      "WRITE_CALENDAR", "WRITE_CALL_LOG", "WRITE_CONTACTS", "WRITE_EXTERNAL_STORAGE",
  });
  return names;
}

bool KnownNames::IsPermission(std::string_view name) {
  const auto& names = Permissions();
  // The full name is compared, case included: "android.permission.CAMERA" is found, "CAMERA" alone
  // is not.
  return std::find(names.begin(), names.end(), name) != names.end();
}

const std::vector<std::string>& KnownNames::AppPermissions() {
  static const std::vector<std::string> names =
      Prefixed({"ACCESS_COARSE_LOCATION", "ACCESS_FINE_LOCATION", "BLUETOOTH_ADVERTISE", "BLUETOOTH_CONNECT",
                "BLUETOOTH_SCAN", "CAMERA", "READ_MEDIA_VIDEO", "RECORD_AUDIO", "WRITE_EXTERNAL_STORAGE"});
  return names;
}

std::string KnownNames::Join(const std::vector<std::string>& names) {
  std::string out;
  // The separator goes in front of a name once out holds text, so nothing trails the last one.
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}
