/*
 * Opens and closes the page's microphone through DodaMedia, with open_ keeping starts and stops
 * paired.
 */
#include "hosts/web/WebMicrophone.h"

#include <emscripten.h>

#include "engine/core/Debug.h"

EM_JS(int, doda_web_mic_available, (), { return DodaMedia.micAvailable() ? 1 : 0; });
EM_JS(void, doda_web_mic_start, (), { DodaMedia.micStart(); });
EM_JS(void, doda_web_mic_stop, (), { DodaMedia.micStop(); });

WebMicrophone::~WebMicrophone() { Stop(); }

std::vector<std::string> WebMicrophone::devices() {
  if (!doda_web_mic_available()) return {};
  return {"browser microphone"};
}

// True means only that the page was asked to start.
bool WebMicrophone::Start(const std::string& device, int, int, engine::IAudioSampleProcessor&) {
  if (open_) Stop();
  open_ = true;
  engine::Debug::Log("Microphone: " + device);
  doda_web_mic_start();
  return true;
}

void WebMicrophone::Stop() {
  // Lets the destructor call Stop after an explicit one without a second micStop.
  if (!open_) return;
  open_ = false;
  doda_web_mic_stop();
}
