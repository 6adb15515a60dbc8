#pragma once
#include <string_view>

// Who the toy is on the air, as its firmware defines it: the advertised name, the default
// address and its GATT table. Written from the toy's model, independently of the app's own
// constants, so that a wrong identifier on either side shows up as a failed link.
struct ToyIdentity {
  static constexpr std::string_view kName = "TarrowBLE";
  static constexpr std::string_view kAddress = "D0:0D:A0:00:00:01";
  // The toy's one primary service, with a write (without response) and a notify characteristic.
  static constexpr std::string_view kService = "7cd80aa0-b9ec-42cb-9ace-10389f7e2576";
  static constexpr std::string_view kWriteCharacteristic = "7cd801b0-b9ec-42cb-9ace-10389f7e2576";
  static constexpr std::string_view kNotifyCharacteristic = "7cd802b0-b9ec-42cb-9ace-10389f7e2576";
  // The standard generic access service with its device name and appearance characteristics,
  // reported first in discovery.
  static constexpr std::string_view kGenericAccessService = "00001800-0000-1000-8000-00805f9b34fb";
  static constexpr std::string_view kDeviceNameCharacteristic = "00002a00-0000-1000-8000-00805f9b34fb";
  static constexpr std::string_view kAppearanceCharacteristic = "00002a01-0000-1000-8000-00805f9b34fb";
};
