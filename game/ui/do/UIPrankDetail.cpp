/*
 * Shows one prank and lets the user edit, test, reset or arm it. A SelectPrank event sets the
 * current record, and RefreshUI then redraws everything from it according to the prank's type.
 * Edits in the dropdowns are written straight into that record and saved through PrankManager.
 * Turning the toggle on passes through a confirmation to the timer dialog, while the picture
 * preview runs as a task of this screen. Init has to run before the first selection, as it
 * registers the listener and fills the dropdowns.
 */
#include "game/ui/do/UIPrankDetail.h"

#include <fmt/format.h>

#include "engine/core/Random.h"
#include "game/comms/BLEManager.h"
#include "game/ui/ScreenActions.h"
#include "game/ui/do/UIMakeMeDo.h"

#include <utility>

#include "engine/core/Awaitables.h"
#include "engine/core/Debug.h"
#include "engine/core/Node.h"
#include "engine/serialization/EnumTraits.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "game/data/prank/PrankData.h"
#include "game/data/prank/PrankManager.h"
#include "game/data/prank/PranksList.h"
#include "game/localization/LocalizationManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/UIManager.h"
#include "game/utils/EventManager.h"

namespace {

// Replaces every occurrence of `what` in `text` by `with`.
std::string Replace(std::string text, std::string_view what, std::string_view with) {
  // The search resumes behind the inserted text, so a replacement that itself contains the pattern
  // is not replaced again. The pattern must not be empty, because an empty one matches everywhere
  // and the loop would not end.
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
  return text;
}

// The list entry that holds the record, or an empty pointer.
std::shared_ptr<PrankData> Holder(const PrankData* prank) {
  // Turns the raw pointer from an event into shared ownership by comparing addresses, not
  // contents. A record found in none of the three lists yields an empty pointer, so nothing here
  // keeps it alive.
  if (!prank) return {};
  PrankManager& manager = PrankManager::instance();
  for (PranksList* list : {manager.premadePranks(), manager.customPranks(), manager.recentPranks()}) {
    if (!list) continue;
    for (auto& entry : list->pranks) {
      if (entry.get() == prank) return entry;
    }
  }
  return {};
}

template <class W>
void SetNodeActive(const engine::Ref<W>& widget, bool active) {
  if (widget) widget->node().SetActive(active);
}

}  // namespace

// The bus holds a callback bound to this object, so it must be removed before the object goes. The
// HasInstance test covers a shutdown in which the event manager is already gone.
UIPrankDetail::~UIPrankDetail() {
  if (_listening && EventManager::HasInstance()) {
    EventManager::instance().RemoveListener(GameEventIDs::SelectPrank,
                                            GameEventCallback(this, &UIPrankDetail::OnSelectPrank));
  }
}

void UIPrankDetail::Describe(engine::Fields& f) {
  UIBase::Describe(f);
  f("buttonBack", buttonBack)("textHeader", textHeader)("dropdownWhen", dropdownWhen)("textWhen", textWhen);
  f("dropdownSay", dropdownSay)("textSay", textSay)("dropdownRepeat", dropdownRepeat)("buttonTest", buttonTest);
  f("buttonReset", buttonReset)("imagePreview", imagePreview)("toggleActive", toggleActive);
  f("spritesCustomPrankPreviews", spritesCustomPrankPreviews)("textCopy", textCopy);
}

void UIPrankDetail::Init() {
  UIBase::Init();
  // The flag lets Init run more than once without registering twice, which would handle each
  // selection twice.
  if (!_listening) {
    EventManager::instance().AddListener(GameEventIDs::SelectPrank,
                                         GameEventCallback(this, &UIPrankDetail::OnSelectPrank));
    _listening = true;
  }
  // Filled here rather than on the first frame: the first selection arrives right after the
  // switch to this screen, before its first frame, and must find the options in place.
  if (dropdownWhen) FillDropDown(*dropdownWhen, engine::EnumTraits<PrankWhen>::Info());
  if (dropdownSay) FillDropDown(*dropdownSay, engine::EnumTraits<PrankCustomSequenceTypes>::Info());
  if (dropdownRepeat) FillDropDown(*dropdownRepeat, engine::EnumTraits<PrankRepeatOptions>::Info());
}

void UIPrankDetail::Start() {
  engine::Ref<UIPrankDetail> self(this);
  if (buttonBack) buttonBack->onClick.AddListener([self] {
    if (!self) return;
    self->StopAllTasks();
    engine::Debug::Log("preview Stop");
    if (UIManager* manager = Screens()) manager->GotoSubMenu(SubMenus::MakeMeDo);
    PlaySfx(SoundEffects::MainMenuTap);
  });
  // The option index is used directly as the index of the trigger flag. Choosing option 1 clears
  // all flags and then sets only flag 1, so a choice made here leaves a single trigger. An index
  // outside the array leaves none set.
  if (dropdownWhen) dropdownWhen->onValueChanged.AddListener([self](int v) {
    if (!self || !self->_prankData) return;
    EnumeratedArrayBool& when = *self->_prankData->when;
    for (bool& flag : when) flag = false;
    if (v >= 0 && v < when.Length()) when[v] = true;
    PrankManager::instance().SavePranks();
  });
  if (dropdownRepeat) dropdownRepeat->onValueChanged.AddListener([self](int v) {
    if (!self || !self->_prankData) return;
    // The option index is cast to the enumerator, which holds only while the options stand in
    // value order starting at zero. The same goes for the say dropdown below.
    self->_prankData->repeatOption = static_cast<PrankRepeatOptions>(v);
    PrankManager::instance().SavePranks();
  });
  if (dropdownSay) dropdownSay->onValueChanged.AddListener([self](int v) {
    if (!self || !self->_prankData) return;
    self->_prankData->prankCustomSequence = static_cast<PrankCustomSequenceTypes>(v);
    PrankManager::instance().SavePranks();
  });
  WireToggle();
  if (buttonReset) buttonReset->onClick.AddListener([self] {
    if (self) self->OnReset();
  });
  // "Test on Doda": the toy plays the prank's taste, as choosing it on Make Me Do does.
  if (buttonTest) buttonTest->onClick.AddListener([self] {
    if (!self || !self->_prankData || !BLEManager::HasInstance()) return;
    HLSequences taste = self->_prankData->sequence;
    // A prank that starts as custom does not use its stored sequence here; one of the shared
    // custom tastes is drawn anew on each tap.
    if (self->_prankData->StartsAs() == PrankType::Custom) {
      const auto& tastes = UIMakeMeDo::CUSTOM_PRANK_SEQUENCES;
      taste = tastes[static_cast<std::size_t>(engine::Random::RangeInt(0, static_cast<int>(tastes.size())))];
    }
    engine::Debug::Log(fmt::format("Test on Doda: {}", ToString(taste)));
    BLEManager::instance()->PlaySequence(taste);
  });
}

// Called from Start and after each redraw, in either order. Removing the old listeners first keeps
// a single OnActivate attached, otherwise one tap would open several confirmations.
void UIPrankDetail::WireToggle() {
  if (!toggleActive) return;
  engine::Ref<UIPrankDetail> self(this);
  toggleActive->onValueChanged.RemoveAllListeners();
  toggleActive->onValueChanged.AddListener([self](bool v) {
    if (self) self->OnActivate(v);
  });
}

// For the type PrankWhen and its value Noise the key is ID_PrankWhen_Noise. The labels keep the
// order of the enumeration because the change handlers turn an option's position back into a
// value. Without a localization manager the keys themselves are shown.
void UIPrankDetail::FillDropDown(engine::Dropdown& dropdown, const engine::EnumInfo& enumeration) {
  LocalizationManager* localization = LocalizationManager::instance();
  std::vector<std::string> labels;
  labels.reserve(enumeration.values.size());
  for (auto& [name, value] : enumeration.values) {
    const std::string key = "ID_" + enumeration.name + "_" + name;
    labels.push_back(localization ? localization->GetLocalized(key) : key);
  }
  dropdown.ClearOptions();
  dropdown.AddOptions(labels);
  dropdown.RefreshShownValue();
}

void UIPrankDetail::OnSelectPrank(const GameEventArgs* args) {
  // Arguments that are null or of another type give a null prank, which clears the selection
  // instead of keeping the old one.
  auto* select = dynamic_cast<const SelectPrankArgs*>(args);
  _prankData = select ? select->prank : nullptr;
  // Taking the new holder lets go of the previous record, which is why _prankData is moved to the
  // new prank first.
  _prankHold = Holder(_prankData);
  // A premade prank shows three times on every selection; a custom prank and a recent one keep
  // the repeat the user chose (and armed with), as they are stored.
  if (_prankData && _prankData->prankType == PrankType::Premade) _prankData->repeatOption = PrankRepeatOptions::ThreeTime;
  _previewIndex = 0;
  RefreshUI();
}

void UIPrankDetail::ShowFixedTexts(const PrankData& prank) {
  SetNodeActive(dropdownSay, false);
  SetNodeActive(dropdownWhen, false);
  SetNodeActive(textSay, true);
  SetNodeActive(textWhen, true);
  if (textWhen) textWhen->SetText(GetWhenText());
  if (textSay) textSay->SetText(GetSayText());
  if (textCopy) textCopy->SetText(prank.prankCopy);
}

void UIPrankDetail::RefreshUI() {
  // Disarming comes before the null test, so an empty selection disarms the pranks too, while the
  // widgets keep what they last showed.
  PrankManager::instance().DisableAllPranks(false);
  if (!_prankData) return;
  PrankData& prank = *_prankData;
  switch (prank.prankType) {
    case PrankType::Past: {
      PranksList* recent = PrankManager::instance().recentPranks();
      const int max = recent ? recent->GetNumberOfNonNullPranks() : 0;
      std::string header = Localized(LocalizationKeys::ID_PrankDetailHeaderRecent);
      // The stored index counts from zero: index 0 among three stored pranks fills the header with
      // 1 and 3. Empty entries are left out of the total.
      header = Replace(std::move(header), "$VALUE", std::to_string(prank.index + 1));
      header = Replace(std::move(header), "$MAX", std::to_string(max));
      if (textHeader) textHeader->SetText(header);
      SetNodeActive(buttonReset, false);
      // The copy's own texts, read-only (only the repeat count is chosen again): nothing of the
      // prank shown before may stay on the screen.
      ShowFixedTexts(prank);
      break;
    }
    case PrankType::Custom: {
      // Its own name, as the reset dialog and the recent list call it.
      if (textHeader) {
        textHeader->SetText(prank.prankName.empty() ? Localized(LocalizationKeys::ID_PrankDetailHeaderCustom)
                                                    : prank.prankName);
      }
      SetNodeActive(buttonReset, true);
      SetNodeActive(dropdownSay, true);
      SetNodeActive(dropdownWhen, true);
      SetNodeActive(textSay, false);
      SetNodeActive(textWhen, false);
      if (dropdownSay) dropdownSay->SetValue(static_cast<int>(prank.prankCustomSequence));
      const EnumeratedArrayBool& when = *prank.when;
      // The dropdown can show one trigger only, so the first match wins: light change and noise
      // together select option 0, and a record with no trigger set selects option 2.
      if (dropdownWhen) dropdownWhen->SetValue(when[PrankWhen::LightChange] ? 0 : when[PrankWhen::Noise] ? 1 : 2);
      // Custom pranks take their pictures from the screen. They must be in the record before
      // OnShow below, which reads the pictures from there.
      prank.previewImages = std::make_shared<PrankData::Sprites>(spritesCustomPrankPreviews);
      if (textCopy) textCopy->SetText({});
      break;
    }
    case PrankType::Premade: {
      SetNodeActive(buttonReset, false);
      if (textHeader) textHeader->SetText(prank.prankName);
      ShowFixedTexts(prank);
      break;
    }
  }
  if (dropdownRepeat) dropdownRepeat->SetValue(static_cast<int>(prank.repeatOption));
  OnShow();
  // The listeners come off before the toggle is reset, so that showing another prank cannot reach
  // OnActivate and play the deactivation sound. WireToggle then attaches the handler again.
  if (toggleActive) {
    toggleActive->onValueChanged.RemoveAllListeners();
    toggleActive->SetIsOn(false);
  }
  WireToggle();
}

std::string UIPrankDetail::GetSayText() const {
  if (!_prankData) return std::string();
  if (_prankData->StartsAs() != PrankType::Custom) return Localized(_prankData->sayKey);
  // A custom prank says what its say category's option reads.
  LocalizationManager* localization = LocalizationManager::instance();
  // The key follows the pattern of FillDropDown, so this text and the dropdown option come from
  // the same entry.
  const std::string key = "ID_PrankCustomSequenceTypes_" + ToString(_prankData->prankCustomSequence);
  return localization ? localization->GetLocalized(key) : key;
}

// The combinations are tested from three triggers down to one, since a test for a single trigger
// placed earlier would hide the pairs. With light change and noise set, the localized "or"
// sentence gets light change for $WHEN1 and noise for $WHEN2. No trigger at all reads "Missing".
std::string UIPrankDetail::GetWhenText() const {
  if (!_prankData) return "Missing";
  const EnumeratedArrayBool& when = *_prankData->when;
  const bool lc = when[PrankWhen::LightChange];
  const bool n = when[PrankWhen::Noise];
  const bool m = when[PrankWhen::Movement];
  auto either = [](LocalizationKeys first, LocalizationKeys second) {
    std::string text = Localized(LocalizationKeys::ID_PrankWhenOr);
    text = Replace(std::move(text), "$WHEN1", Localized(first));
    return Replace(std::move(text), "$WHEN2", Localized(second));
  };
  if (lc && m && n) return Localized(LocalizationKeys::ID_PrankWhenEverything);
  if (lc && m) return either(LocalizationKeys::ID_PrankWhenLightChange, LocalizationKeys::ID_PrankWhenMovement);
  if (lc && n) return either(LocalizationKeys::ID_PrankWhenLightChange, LocalizationKeys::ID_PrankWhenNoise);
  if (n && m) return either(LocalizationKeys::ID_PrankWhenNoise, LocalizationKeys::ID_PrankWhenMovement);
  if (n) return Localized(LocalizationKeys::ID_PrankWhenNoise);
  if (m) return Localized(LocalizationKeys::ID_PrankWhenMovement);
  if (lc) return Localized(LocalizationKeys::ID_PrankWhenLightChange);
  return "Missing";
}

// The running flip is stopped first, or each selection would add another loop changing the same
// image. The record's previewImages pointer must be set; an empty list is fine and hides the
// image.
void UIPrankDetail::OnShow() {
  StopAllTasks();
  engine::Debug::Log("preview Stop");
  if (!_prankData) return;
  const PrankData::Sprites& pictures = *_prankData->previewImages;
  if (pictures.empty()) {
    SetNodeActive(imagePreview, false);
    return;
  }
  if (imagePreview) {
    imagePreview->node().SetActive(true);
    imagePreview->SetSprite(pictures[0]);
  }
  if (pictures.size() > 1) {
    _previewIndex = 0;
    engine::Debug::Log("PREVIEW :" + std::to_string(_previewIndex));
    // A selection made while the screen is hidden (the toy reporting a running prank) shows
    // the first picture only; the flip starts with the next selection on the visible screen.
    if (node().activeInHierarchy()) StartTask(FlipPreview());
  }
}

// Waits before the first change because OnShow has already put up picture 0. With three pictures
// the index runs 1, 2, 0, 1 and so on. The record and its pictures are read again after each wait,
// since the selection may have changed meanwhile.
engine::Task UIPrankDetail::FlipPreview() {
  while (true) {
    co_await engine::Seconds(FLIP_TIME);
    if (!_prankData || _prankData->previewImages->empty()) co_return;
    const PrankData::Sprites& pictures = *_prankData->previewImages;
    _previewIndex = _previewIndex + 1 >= static_cast<int>(pictures.size()) ? 0 : _previewIndex + 1;
    if (imagePreview) imagePreview->SetSprite(pictures[static_cast<std::size_t>(_previewIndex)]);
  }
}

// Turning on arms nothing yet: it only asks, and OnStartPrank carries on after a yes. Turning off
// takes effect at once, without a question.
void UIPrankDetail::OnActivate(bool value) {
  if (!_prankData) return;
  if (value) {
    PlaySfx(SoundEffects::PrankActivate);
    UIManager* manager = Screens();
    if (!manager) return;
    engine::Ref<UIPrankDetail> self(this);
    manager->ShowDialogConfirm(
        Localized(LocalizationKeys::ID_PrankActivateConfirmMessage),
        [self] {
          if (self) self->OnStartPrank();
        },
        [self] {
          // A refusal puts the toggle back to off, so it does not show an active prank that was
          // never started.
          if (self && self->toggleActive) self->toggleActive->SetIsOn(false);
        });
  } else {
    PlaySfx(SoundEffects::PrankDeactivate);
    _prankData->ToggleActive(false);
  }
}

void UIPrankDetail::OnStartPrank() {
  // The selection can change while the confirmation is open, so the prank is tested again and the
  // one current at that moment goes to the timer dialog.
  if (!_prankData) return;
  if (UIManager* manager = Screens()) manager->ShowDialogPrankActivate(*_prankData);
}

void UIPrankDetail::OnReset() {
  if (!_prankData) return;
  UIManager* manager = Screens();
  if (!manager) return;
  const std::string question =
      Replace(Localized(LocalizationKeys::ID_PrankResetConfirmMessage), "$PRANKNAME", _prankData->prankName);
  engine::Ref<UIPrankDetail> self(this);
  manager->ShowDialogConfirm(
      question,
      [self] {
        // The reset applies to the prank selected when the user confirms. It is saved before the
        // redraw, and RefreshUI also disarms all pranks. Refusing needs no callback because
        // nothing has changed by then.
        if (!self || !self->_prankData) return;
        self->_prankData->Reset();
        PrankManager::instance().SavePranks();
        self->RefreshUI();
      },
      nullptr);
  PlaySfx(SoundEffects::Reset);
}
