#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "engine/serialization/EnumTraits.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ui/UIBase.h"
#include "game/utils/EnumeratedArraySceneObject.h"

namespace engine {
class Fields;
class Node;
}  // namespace engine
class GameEventArgs;
class UIListController;

// The debug screen's categories in value order (numbered 0, 1, 2 ... from the top): one toggle
// and one panel each, in this order. The enumeration, its names and the toggles are made from it.
#define DODA_DEBUG_CATS(X) \
  X(Prank) \
  X(Alarm) \
  X(Mode) \
  X(ToyState) \
  X(Lines)

// The developer screen for driving the toy by hand: modes, the keep-alive conditions, the
// alarm, any stored clip by name, the head reset and raw bytes typed as hexadecimal text, with
// the latest line of the link's log. Category toggles switch between its panels.
class UIDebug : public UIBase {
  DODA_DESCRIBED_COMPONENT(UIDebug)

 public:
  enum class DebugCats : int32_t {
#define DODA_DEBUG_CAT(name) name,
    DODA_DEBUG_CATS(DODA_DEBUG_CAT)
#undef DODA_DEBUG_CAT
  };

  UIDebug();

  engine::Ref<engine::Button> buttonHome;
  // One toggle entry per category.
  engine::Ref<UIListController> listCats;
  // The panel of each category; a slot may stay empty.
  EnumeratedArraySceneObject panels;
  // The prank category's list (nothing fills it).
  engine::Ref<UIListController> listPranks;
  engine::Ref<UIListController> listMode;
  engine::Ref<UIListController> listAlarm;
  // Every stored clip by name, option i being clip i.
  engine::Ref<engine::Dropdown> dropDownLines;
  engine::Ref<engine::Button> buttonPlayLine;
  engine::Ref<engine::Button> buttonSendText;
  engine::Ref<engine::InputField> inputText;
  engine::Ref<engine::Text> textLog;
  // Covers the screen while no toy is connected.
  engine::Ref<engine::Node> panelNoDevice;
  engine::Ref<engine::Toggle> toggleAppMode;
  engine::Ref<engine::Button> buttonResetHead;

  void Describe(engine::Fields& f) override;
  // First frame: every control built and wired.
  void Start() override;
  // Every showing: the cover hidden, the app-mode toggle mirrors the link.
  void OnEnable() override;
  // An opened clip list starts at the chosen clip.
  void Update() override;

  // Shows the panel of `debugCatOn` and hides the others.
  void OnToggleChange(DebugCats debugCatOn);

  // The gag button's label for the link's flag.
  static std::string GagLabel(bool disableBabbleBack);

 private:
  void BuildCategories();
  void BuildModeButtons();
  void BuildSequenceList();
  void BuildAlarmButtons();
  // New button entries of a list, labelled in order; empty when the list makes none.
  std::vector<engine::Button*> AddButtons(UIListController* list, const std::vector<std::string>& labels);
  void OnBTLEConnected(const GameEventArgs* args);

  bool _dropdownShown = false;
  engine::Subscription _logLines;
};

// The number of categories.
#define DODA_DEBUG_CAT(name) +1
inline constexpr int kDebugCatCount = 0 DODA_DEBUG_CATS(DODA_DEBUG_CAT);
#undef DODA_DEBUG_CAT

// The category's name ("Prank", "Alarm", ...), or its decimal number when it has none.
std::string ToString(UIDebug::DebugCats value);

DODA_ENUM_RANGE(UIDebug::DebugCats, 0, kDebugCatCount - 1);
