/*
 * Runs a panel of text lines and switches that opens by gesture. Start wires the controls, hides
 * the template line and has Build fill the list with copies of it. From then on Update either
 * watches for the gesture, while the panel is hidden, or refreshes the processor line, while it is
 * open. The version texts are static and shared by all menus, whereas the overlay switch only
 * reflects state kept in DeveloperOverlay.
 */
#include "korvane/debug_menu/UIDebugMenu.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/devices/Devices.h"
#include "engine/devices/ICpuUsageCounter.h"
#include "engine/serialization/FieldTraits.h"
#include "engine/serialization/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "korvane/debug_menu/DeveloperOverlay.h"
#include "korvane/debug_menu/UIDebugFPSDisplay.h"

namespace Korvane::Core::DebugMenu {

namespace {
// A static inside a function is made at the first call, so the text can be set or read at any
// point of start-up.
std::string& BuildVersion() {
  static std::string version;
  return version;
}
std::string& AppVersion() {
  static std::string version;
  return version;
}
}  // namespace

// Build copies the text into its line, so a stamp set after Start does not reach a menu already
// built.
void UIDebugMenu::SetBuildVersion(std::string_view version) { BuildVersion() = std::string(version); }
const std::string& UIDebugMenu::buildVersion() { return BuildVersion(); }
void UIDebugMenu::SetAppVersion(std::string_view version) { AppVersion() = std::string(version); }
const std::string& UIDebugMenu::appVersion() { return AppVersion(); }

void UIDebugMenu::Describe(engine::Fields& f) {
  f("buttonClose", buttonClose)("panelUI", panelUI)("uiDebugFPSDisplay", uiDebugFPSDisplay)("toggleFPS", toggleFPS);
  f("toggleOverlay", toggleOverlay);
  f("optionsList", optionsList)("textTemplate", textTemplate);
}

void UIDebugMenu::Start() {
  engine::Ref<UIDebugMenu> self(this);
  if (buttonClose) buttonClose->onClick.AddListener([self] {
    if (self) self->Hide();
  });
  if (uiDebugFPSDisplay) uiDebugFPSDisplay->node().SetActive(false);
  if (toggleFPS) toggleFPS->onValueChanged.AddListener([self](bool on) {
    if (self && self->uiDebugFPSDisplay) self->uiDebugFPSDisplay->node().SetActive(on);
  });
  if (toggleOverlay) {
    // Mirrors the switch as it stands (the desktop may have set it from the command line).
    toggleOverlay->SetIsOnWithoutNotify(DeveloperOverlay::shown());
    toggleOverlay->onValueChanged.AddListener([](bool on) { DeveloperOverlay::SetShown(on); });
  }
  // The template only serves as a source of copies; AddTextElement activates each copy itself.
  if (textTemplate) textTemplate->node().SetActive(false);
  _cpuCounter = engine::Devices::cpuUsage();
  Build();
}

void UIDebugMenu::Update() {
  const bool open = panelUI && panelUI->activeSelf();
  // More than 3 means that four touches open the panel. Without a panel node neither this nor the
  // refresh below does anything.
  if (panelUI && !open && (engine::EventSystem::touchCount() > 3 || engine::EventSystem::GetKeyUp("F12"))) {
    Show();
    return;
  }
  if (open && _textCPU) _textCPU->SetText("CPU usage: " + getCurrentCpuUsage());
}

void UIDebugMenu::Show() {
  // The overlay may have been switched elsewhere while the panel was closed. Setting without
  // notice keeps the listener from writing the value back.
  if (toggleOverlay) toggleOverlay->SetIsOnWithoutNotify(DeveloperOverlay::shown());
  if (panelUI) panelUI->SetActive(true);
}

void UIDebugMenu::Hide() {
  if (panelUI) panelUI->SetActive(false);
}

// Meant to run once per menu: a second call would append the lines again and move _textCPU to the
// new one, leaving the old processor line frozen. With build "42" and version "1.3" the list reads
// "Build #: 42", "CPU", "Version: 1.3".
void UIDebugMenu::Build() {
  AddTextElement("Build #: " + buildVersion());
  _textCPU = AddTextElement("CPU");
  if (!appVersion().empty()) AddTextElement("Version: " + appVersion());
}

engine::Text* UIDebugMenu::AddTextElement(std::string_view value) {
  engine::Engine* eng = engine::Engine::current();
  // Null is a normal result here: Build stores it for the processor line, and Update tests for it.
  if (!textTemplate || !optionsList || !eng) return nullptr;
  engine::Node* line = eng->Instantiate(textTemplate->node(), optionsList.get());
  line->SetActive(true);
  auto* text = line->GetComponent<engine::Text>();
  if (text) text->SetText(std::string(value));
  line->rect().localScale = {1, 1, 1};
  return text;
}

std::string UIDebugMenu::getCurrentCpuUsage() {
  float percent = _cpuCounter ? _cpuCounter->NextValue() : 0.0f;
  // The value is not rounded, so 12.5 stays short while a third of 100 shows all the digits its
  // float needs.
  return fmt::format("{}%", percent);
}

}  // namespace Korvane::Core::DebugMenu
