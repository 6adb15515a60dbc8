/*
 * Reads the two settings files in the data folder at start, turns a bad one into a warning instead
 * of a failed start, and gives back a mail sender only when the settings enable it.
 */
#include "hosts/headless/ExceptionMailOption.h"

#include "devices/mail_curl/client/PluginMailSender.h"
#include "engine/core/Debug.h"
#include "engine/devices/Devices.h"
#include "korvane/application/KorvaneApplication.h"
#include "korvane/core/AppAddresses.h"
#include "korvane/exception_handling/ExceptionMailSettings.h"

std::unique_ptr<devices::PluginMailSender> ExceptionMailOption::Setup(const std::filesystem::path& dataDir,
                                                                      engine::Engine& engine) {
  using Korvane::Core::ExceptionHandling::ExceptionMailSettings;
  std::string error;
  if (!Korvane::Core::AppAddresses::Load(dataDir / Korvane::Core::AppAddresses::FILE_NAME, error)) {
    engine::Debug::LogWarning("The built-in addresses stay: " + error);
  }
  auto settings = ExceptionMailSettings::Load(dataDir / ExceptionMailSettings::FILE_NAME, error);
  if (!error.empty()) engine::Debug::LogWarning("Exception mail stays off: " + error);
  // The settings are handed over whether or not they were found or enabled; the test below decides
  // only about the sender.
  Korvane::Core::KorvaneApplication::instance().SetExceptionMailSettings(settings);
  if (!settings || !settings->enabled) return nullptr;
  auto sender = std::make_unique<devices::PluginMailSender>();
  sender->InstallPump(engine);
  // Devices gets a plain pointer, so the caller must keep the sender alive until it calls
  // SetMail(nullptr).
  engine::Devices::SetMail(sender.get());
  return sender;
}
