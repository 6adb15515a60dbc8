#pragma once
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"

namespace engine {
class Button;
class Fields;
class ICpuUsageCounter;
class Node;
class Text;
class Toggle;
}  // namespace engine

namespace Korvane::Core::DebugMenu {

class UIDebugFPSDisplay;

// The debug menu's screen: a panel with the build line, the processor usage (updated every
// frame while the panel is open), an FPS switch for the frame-time display and a switch for the
// developer overlay (DeveloperOverlay), which mirrors the overlay each time the panel opens. While its
// panel is hidden it watches for more than three fingers on the screen or F12 to open.
class UIDebugMenu : public engine::Component {
  DODA_DESCRIBED_COMPONENT(UIDebugMenu)
 public:
  engine::Ref<engine::Button> buttonClose;
  engine::Ref<engine::Node> panelUI;
  engine::Ref<UIDebugFPSDisplay> uiDebugFPSDisplay;
  engine::Ref<engine::Toggle> toggleFPS;
  engine::Ref<engine::Toggle> toggleOverlay;
  engine::Ref<engine::Node> optionsList;
  engine::Ref<engine::Text> textTemplate;

  // The build stamp the build line shows (the game sets its own at start-up).
  static void SetBuildVersion(std::string_view version);
  static const std::string& buildVersion();
  // The program's own version and commit, on a line after the processor line (none when empty).
  static void SetAppVersion(std::string_view version);
  static const std::string& appVersion();

  UIDebugMenu() = default;

  void Describe(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  // Shows / hides the panel.
  virtual void Show();
  virtual void Hide();
  // Adds the build line and the processor line.
  virtual void Build();
  // Adds a copy of the template line with this text at the end of the list and returns it.
  virtual engine::Text* AddTextElement(std::string_view value);
  // The processor usage of all processors together, "12.5%".
  std::string getCurrentCpuUsage();

  // The processor line once built.
  engine::Text* textCPU() const { return _textCPU.get(); }

 private:
  engine::ICpuUsageCounter* _cpuCounter = nullptr;
  engine::Ref<engine::Text> _textCPU;
};

}  // namespace Korvane::Core::DebugMenu
