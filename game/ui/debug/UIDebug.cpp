/*
 * Builds a test screen for the toy link: category toggles that each show one panel, and buttons
 * that send modes, clips, text and alarms to the toy. Start fills the lists and attaches the
 * handlers once; OnEnable refreshes what may have changed while the screen was hidden. The
 * handlers fetch the link anew on each use and do nothing without one. Update only positions the
 * opened clip list.
 */
#include "game/ui/debug/UIDebug.h"

#include <iterator>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Node.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "game/comms/BLECodes.h"
#include "game/comms/BLEConstants.h"
#include "game/comms/BLEManager.h"
#include "game/comms/HLSequences.h"
#include "game/ui/ScreenActions.h"
#include "game/ui/UIListController.h"
#include "game/utils/EventManager.h"
#include "korvane/utils/EnumArrayFields.h"
#include "korvane/utils/EnumType.h"

namespace {

// This table and kCategoryNames expand the same macro list, so a category added there appears in
// both, in the same order.
constexpr UIDebug::DebugCats kCategories[] = {
#define DODA_DEBUG_CAT(name) UIDebug::DebugCats::name,
    DODA_DEBUG_CATS(DODA_DEBUG_CAT)
#undef DODA_DEBUG_CAT
};
// Indexed by the enumerator's value in ToString, which needs the values to run from 0 in list
// order.
constexpr const char* kCategoryNames[] = {
#define DODA_DEBUG_CAT(name) #name,
    DODA_DEBUG_CATS(DODA_DEBUG_CAT)
#undef DODA_DEBUG_CAT
};

// The alarm buttons: minutes from now and the shift.
constexpr std::pair<int, int> kAlarms[] = {{1, 0}, {6, -5}, {1, 4}};

// Height of one row of the opened clip list, read from its item (20 units when it has none).
float RowHeight(const engine::Node& content) {
  const engine::Node* item = content.child(0);
  const float height = item ? engine::RectTransform::GetRect(*item).height : 0;
  return height > 0 ? height : 20.0f;
}

}  // namespace

// Values outside the list, such as -1, come back as their decimal number instead of reading past
// the table.
std::string ToString(UIDebug::DebugCats value) {
  const auto i = static_cast<int32_t>(value);
  if (i >= 0 && i < kDebugCatCount) return kCategoryNames[i];
  return std::to_string(i);
}

UIDebug::UIDebug() : panels(Korvane::Utils::EnumType<DebugCats>{}) {}

void UIDebug::Describe(engine::Fields& f) {
  UIBase::Describe(f);
  f("buttonHome", buttonHome)("listCats", listCats);
  // The cast passes panels as its EnumArray base, and IndexedBy ties the entries to the DebugCats
  // values.
  f("panels", static_cast<Korvane::Utils::EnumArray<engine::Ref<engine::Node>>&>(panels), engine::IndexedBy<DebugCats>{});
  f("listPranks", listPranks)("listMode", listMode)("listAlarm", listAlarm)("dropDownLines", dropDownLines);
  f("buttonPlayLine", buttonPlayLine)("buttonSendText", buttonSendText)("inputText", inputText)("textLog", textLog);
  f("panelNoDevice", panelNoDevice)("toggleAppMode", toggleAppMode)("buttonResetHead", buttonResetHead);
}

// The wording is the inverse of the flag: disableBabbleBack true gives "Toggle Gag False".
std::string UIDebug::GagLabel(bool disableBabbleBack) {
  return std::string("Toggle Gag ") + (disableBabbleBack ? "False" : "True");
}

void UIDebug::Start() {
  // The handlers capture this Ref and test it before use, as they may be called once the screen is
  // gone.
  const engine::Ref<UIDebug> self(this);
  if (buttonHome) buttonHome->onClick.AddListener([] { ScreenActions::Goto(SubMenus::Home); });
  BuildCategories();
  BuildModeButtons();
  BuildSequenceList();
  BuildAlarmButtons();
  if (buttonPlayLine) buttonPlayLine->onClick.AddListener([self] {
    if (!self || !self->dropDownLines) return;
    // The option's index is used directly as the clip number, so the dropdown must list the clips
    // in value order from 0, with no extra entry in front.
    const int index = self->dropDownLines->value();
    engine::Debug::Log("Line:" + ToString(static_cast<HLSequences>(index)));
    if (BLEManager* link = ScreenActions::Link()) link->PlaySequence(uint8_t{0}, static_cast<int16_t>(index));
  });
  if (buttonSendText) buttonSendText->onClick.AddListener([self] {
    if (!self || !self->inputText) return;
    if (BLEManager* link = ScreenActions::Link()) link->SendString2Toy(self->inputText->text(), BLECodes::BLE_DESTINATION::TOY);
  });
  if (BLEManager* link = ScreenActions::Link()) {
    // Each line replaces the one before, so textLog holds just the latest. The subscription is
    // made only if the link exists on the first frame.
    _logLines = link->OnToy2AppData.Subscribe([self](const std::string& line) {
      if (self && self->textLog) self->textLog->SetText(line);
    });
  }
  EventManager::instance().AddListener(GameEventIDs::BTLEConnected, GameEventCallback(this, &UIDebug::OnBTLEConnected));
  if (toggleAppMode) toggleAppMode->onValueChanged.AddListener([](bool on) {
    if (BLEManager* link = ScreenActions::Link()) link->isStayingInAppMode = on;
  });
  if (buttonResetHead) buttonResetHead->onClick.AddListener([] {
    if (BLEManager* link = ScreenActions::Link()) link->ResetHead();
  });
}

void UIDebug::BuildCategories() {
  if (!listCats) return;
  const engine::Ref<UIDebug> self(this);
  // Entries already in the list are skipped: with 2 present, the first category is looked up at
  // index 2.
  const int first = listCats->Count();
  listCats->CreateMarkers(static_cast<int>(std::size(kCategories)));
  engine::Toggle* initial = nullptr;
  for (std::size_t i = 0; i < std::size(kCategories); ++i) {
    const DebugCats category = kCategories[i];
    auto* toggle = listCats->GetMarker<engine::Toggle>(first + static_cast<int>(i));
    if (!toggle) {
      engine::Debug::LogError("UIDebug: the category list's entries have no Toggle");
      return;
    }
    if (auto* label = toggle->node().GetComponentInChildren<engine::Text>(true)) label->SetText(ToString(category));
    toggle->onValueChanged.AddListener([self, category](bool on) {
      // Switching off needs no work, because the category that comes on hides the other panels
      // itself.
      if (self && on) self->OnToggleChange(category);
    });
    if (!initial) initial = toggle;
  }
  listCats->ResizeContainer();
  if (initial) {
    // A toggle already on from the layout would not fire: start from off.
    initial->SetIsOnWithoutNotify(false);
    // Must follow the listener set-up: this change fires the first category's handler, which shows
    // its panel and hides the rest.
    initial->SetIsOn(true);
  }
}

// Returns the new buttons in label order, or an empty vector when the list is missing or an entry
// has no Button. Callers compare the size before indexing.
std::vector<engine::Button*> UIDebug::AddButtons(UIListController* list, const std::vector<std::string>& labels) {
  std::vector<engine::Button*> buttons;
  if (!list) return buttons;
  const int first = list->Count();
  list->CreateMarkers(static_cast<int>(labels.size()));
  for (std::size_t i = 0; i < labels.size(); ++i) {
    auto* button = list->GetMarker<engine::Button>(first + static_cast<int>(i));
    if (!button) {
      engine::Debug::LogError("UIDebug: the list's entries have no Button");
      return {};
    }
    if (auto* text = button->node().GetComponentInChildren<engine::Text>(true)) text->SetText(labels[i]);
    buttons.push_back(button);
  }
  list->ResizeContainer();
  return buttons;
}

void UIDebug::BuildModeButtons() {
  BLEManager* link = ScreenActions::Link();
  // Without a link the first label is built as if disableBabbleBack were true.
  auto buttons = AddButtons(listMode.get(), {GagLabel(link ? link->disableBabbleBack : true), "Night Mode On ",
                                             "PArty Mode On "});
  if (buttons.size() != 3) return;
  buttons[0]->onClick.AddListener([gag = engine::Ref<engine::Button>(buttons[0])] {
    BLEManager* link = ScreenActions::Link();
    if (!link) return;
    // The flag changes before the label is rebuilt from it: true becomes false and the text then
    // reads "Toggle Gag True". The flag still flips if the button is gone.
    link->disableBabbleBack = !link->disableBabbleBack;
    if (!gag) return;
    if (auto* text = gag->node().GetComponentInChildren<engine::Text>(true)) text->SetText(GagLabel(link->disableBabbleBack));
  });
  buttons[1]->onClick.AddListener([] {
    if (BLEManager* link = ScreenActions::Link()) link->StartMode(BLEConstants::Modes::Nighttime, 720);
  });
  buttons[2]->onClick.AddListener([] {
    if (BLEManager* link = ScreenActions::Link()) link->StartMode(BLEConstants::Modes::Party, 180);
  });
}

void UIDebug::BuildSequenceList() {
  if (!dropDownLines) return;
  // Options from the layout would shift the indices that the play button sends as clip numbers.
  dropDownLines->ClearOptions();
  std::vector<std::string> names;
  names.reserve(HLSequencesCount);
  for (std::string_view name : HLSequencesNames()) names.emplace_back(name);
  dropDownLines->AddOptions(names);
  dropDownLines->RefreshShownValue();
}

void UIDebug::BuildAlarmButtons() {
  std::vector<std::string> labels;
  for (auto [minutes, offset] : kAlarms) labels.push_back(fmt::format("Alarm in {}  offset by {}", minutes, offset));
  // Added last, so that the first labels match kAlarms index for index and buttons.back() is the
  // query.
  labels.emplace_back("Query Alarm");
  auto buttons = AddButtons(listAlarm.get(), labels);
  // Labels always has at least the query entry, so an empty result also returns here and back() is
  // never called on an empty vector.
  if (buttons.size() != labels.size()) return;
  for (std::size_t i = 0; i < std::size(kAlarms); ++i) {
    buttons[i]->onClick.AddListener([alarm = kAlarms[i]] {
      if (BLEManager* link = ScreenActions::Link()) link->SetAlarmTime(alarm.first, alarm.second);
    });
  }
  buttons.back()->onClick.AddListener([] {
    if (BLEManager* link = ScreenActions::Link()) link->QueryAlarm();
  });
}

void UIDebug::OnEnable() {
  // The list counts as closed on each showing, so one found open in the next Update is positioned
  // again.
  _dropdownShown = false;
  if (panelNoDevice) panelNoDevice->SetActive(false);
  BLEManager* link = ScreenActions::Link();
  // Mirrors the link's flag: the toggle's handler is for the user's changes.
  if (toggleAppMode && link) toggleAppMode->SetIsOnWithoutNotify(link->isStayingInAppMode);
}

void UIDebug::OnToggleChange(DebugCats debugCatOn) {
  for (DebugCats category : kCategories) {
    // Categories without a panel are skipped; the others are hidden unless they are the chosen
    // one.
    if (engine::Node* panel = panels[category].get()) panel->SetActive(category == debugCatOn);
  }
}

void UIDebug::OnBTLEConnected(const GameEventArgs*) {
  BLEManager* link = ScreenActions::Link();
  // Asks the link for its state instead of relying on the event alone; a missing link also shows
  // the panel.
  if (panelNoDevice) panelNoDevice->SetActive(!(link && link->IsConnectedToToy()));
}

void UIDebug::Update() {
  // Goes on only in the frame where the list opens or closes, which leaves the user free to scroll
  // in between.
  if (!dropDownLines || dropDownLines->expanded() == _dropdownShown) return;
  _dropdownShown = dropDownLines->expanded();
  engine::Node* list = dropDownLines->list();
  engine::Node* content = list ? list->FindByName("Content") : nullptr;
  // Offsets the content by the rows before the selected clip: with rows 20 high and value 5, y
  // becomes 100.
  if (content) content->rect().anchoredPosition = {0, RowHeight(*content) * static_cast<float>(dropDownLines->value())};
}
