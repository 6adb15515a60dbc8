#pragma once
#include <string_view>

// The names of BlueZ's D-Bus API (service, interfaces, errors) and of the bus itself.
namespace bluez {

inline constexpr const char* kBus = "org.bluez";
inline constexpr const char* kAdapter = "org.bluez.Adapter1";
inline constexpr const char* kDevice = "org.bluez.Device1";
inline constexpr const char* kGattService = "org.bluez.GattService1";
inline constexpr const char* kCharacteristic = "org.bluez.GattCharacteristic1";
inline constexpr const char* kObjectManager = "org.freedesktop.DBus.ObjectManager";
inline constexpr const char* kProperties = "org.freedesktop.DBus.Properties";

inline constexpr const char* kErrorFailed = "org.bluez.Error.Failed";
inline constexpr const char* kErrorNotReady = "org.bluez.Error.NotReady";
inline constexpr const char* kErrorInProgress = "org.bluez.Error.InProgress";
inline constexpr const char* kErrorNotSupported = "org.bluez.Error.NotSupported";
inline constexpr const char* kErrorNotPermitted = "org.bluez.Error.NotPermitted";
inline constexpr const char* kErrorInvalidArguments = "org.bluez.Error.InvalidArguments";
inline constexpr const char* kErrorDoesNotExist = "org.bluez.Error.DoesNotExist";
// Errors under org.freedesktop.DBus come from the bus or the client library rather than from
// BlueZ, so they can turn up with no BlueZ running.
inline constexpr const char* kErrorServiceUnknown = "org.freedesktop.DBus.Error.ServiceUnknown";
inline constexpr const char* kErrorNameHasNoOwner = "org.freedesktop.DBus.Error.NameHasNoOwner";
inline constexpr const char* kErrorAccessDenied = "org.freedesktop.DBus.Error.AccessDenied";
inline constexpr const char* kErrorNoReply = "org.freedesktop.DBus.Error.NoReply";
inline constexpr const char* kErrorTimeout = "org.freedesktop.DBus.Error.Timeout";
inline constexpr const char* kErrorDisconnected = "org.freedesktop.DBus.Error.Disconnected";

// The virtual toy's own control interface, served beside the fake org.bluez by doda-toy --bluez.
// It owns a name of its own as well, so that its controls still answer while org.bluez is away.
inline constexpr const char* kToyBus = "org.doda.VirtualToy";
// The virtual toy's own control interface, served beside the fake org.bluez by doda-toy --bluez.
inline constexpr const char* kToyPath = "/org/doda/toy";
// Used in the call, the signal and the client's match rule alike.
inline constexpr const char* kToyControl = "org.doda.VirtualToy1";

// The stand-in's own controls on that interface ("bluez ..." lines): the one list its help and
// the headless host's help read.
struct StandInControl {
  std::string_view usage;
  std::string_view help;
};
inline constexpr StandInControl kStandInControls[] = {
    {"bluez adapter on|off", "the adapter's Powered switch"},
    {"bluez adapter gone|back", "the adapter unplugged / plugged in again"},
    {"bluez hang METHOD|none",
     "leave every later METHOD call unanswered (Connect, Disconnect, StartDiscovery, StopDiscovery, "
     "SetDiscoveryFilter, StartNotify, StopNotify, WriteValue); none: answer again"},
    {"bluez service stop|start|restart",
     "bluetoothd stopped (org.bluez released, its objects gone), started again, or both at once"},
    {"bluez gatt foreign|toy",
     "serve the toy's characteristics under another service (a device named like the toy that is not one), or "
     "under the toy's again"},
    {"bluez state", "the stand-in's own state"},
};
// The methods `bluez hang` can leave unanswered (the list its help names).
inline constexpr std::string_view kHangableMethods[] = {"Connect",     "Disconnect", "StartDiscovery",
                                                        "StopDiscovery", "SetDiscoveryFilter", "StartNotify",
                                                        "StopNotify",  "WriteValue"};

}  // namespace bluez
