/*
 * Lets the user pick a premade, custom or recent prank, or one of two modes, and passes the choice
 * to the screen that handles it. Init fills the carousel from the premade list once the pranks
 * have loaded, while the recent list is rebuilt on every showing and on every update event. The
 * prank choices meet in SelectPrank, which opens the detail screen and sends the prank with its
 * index. Carousel and row indices are used directly as indices into the prank lists, so both must
 * keep the lists' order.
 */
#include "game/ui/do/UIMakeMeDo.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/serialization/Fields.h"
#include "engine/serialization/FieldTraits.h"
#include "game/comms/BLEManager.h"
#include "game/data/prank/PrankData.h"
#include "game/data/prank/PrankManager.h"
#include "game/sound/SoundManager.h"
#include "game/ui/UIButtonRotation.h"
#include "game/ui/UIListController.h"
#include "game/ui/UIManager.h"
#include "game/ui/do/UIMode.h"
#include "game/ui/do/UIRecentPrankButton.h"
#include "game/utils/EventManager.h"

namespace {

// Like the two helpers below, drops the request when its manager does not exist, so the screen's
// buttons work without sound, menus or a toy link.
void PlaySound(SoundEffects sound) {
  if (SoundManager::HasInstance()) SoundManager::instance()->PlayAudioSFX(sound);
}

void Goto(SubMenus menu) {
  if (UIManager::HasInstance()) UIManager::instance()->GotoSubMenu(menu);
}

void PlayOnToy(HLSequences sequence) {
  if (BLEManager::HasInstance()) BLEManager::instance()->PlaySequence(sequence);
}

// Entry i of a list; null past its end or for an empty entry.
PrankData* At(PranksList* list, int i) {
  if (!list || i < 0 || i >= static_cast<int>(list->pranks.size())) return nullptr;
  return list->pranks[static_cast<std::size_t>(i)].get();
}

}  // namespace

void UIMakeMeDo::Describe(engine::Fields& f) {
  UIBase::Describe(f);
  f("buttonCustom", buttonCustom)("premadeRot", premadeRot)("buttonHome", buttonHome)(
      "buttonPartyMode", buttonPartyMode)("buttonNightMode", buttonNightMode)("uIMode", uIMode)("recentList",
                                                                                               recentList);
}

void UIMakeMeDo::Awake() {
  EventManager::instance().AddListener(GameEventIDs::RecentPranksUpdated,
                                       GameEventCallback(this, &UIMakeMeDo::OnRecentPranksUpdated));
}

void UIMakeMeDo::OnEnable() {
  // Tried on every showing, because the pranks may not have loaded at the earlier ones; after the
  // first success it returns at once.
  Init();
  // The premade names in the language chosen since the carousel was filled.
  if (_init && premadeRot) {
    if (PranksList* premade = PrankManager::instance().premadePranks()) {
      std::vector<std::string> labels;
      for (const auto& prank : premade->pranks) {
        // Stops at the first empty entry, as Init does, so that the labels match the panels one
        // for one.
        if (!prank) break;
        labels.push_back(prank->prankName);
      }
      // The carousel is refreshed only when a name differs, so a showing with unchanged names
      // leaves it alone.
      if (labels != premadeRot->labels) {
        premadeRot->labels = std::move(labels);
        premadeRot->Refresh();
      }
    }
  }
  EventManager::instance().SendEvent(GameEventIDs::ShowBottomBar);
  UpdateRecentList();
}

void UIMakeMeDo::Start() {
  const engine::Ref<UIMakeMeDo> self(this);
  auto on = [](const engine::Ref<engine::Button>& button, std::function<void()> action) {
    if (button) button->onClick.AddListener(std::move(action));
  };
  on(buttonHome, [] {
    Goto(SubMenus::Home);
    PlaySound(SoundEffects::MainMenuTap);
  });
  on(buttonCustom, [self] {
    if (self) self->ChooseCustomPrank(0);
  });
  on(buttonNightMode, [self] {
    if (!self) return;
    // The mode is set before the switch, so the screen already has it when it opens. Without a
    // mode screen the switch is still requested.
    if (UIMode* screen = self->ModeScreen()) screen->SetMode(UIMode::Mode::Night);
    Goto(SubMenus::Mode);
    PlaySound(SoundEffects::Night);
  });
  on(buttonPartyMode, [self] {
    if (!self) return;
    if (UIMode* screen = self->ModeScreen()) screen->SetMode(UIMode::Mode::Party);
    Goto(SubMenus::Mode);
    PlaySound(SoundEffects::Party);
  });
}

// A screen set in the scene wins over the manager's Mode slot. An empty slot and a slot holding
// another type both give null from the cast, so both are logged and callers must test the result.
UIMode* UIMakeMeDo::ModeScreen() const {
  if (uIMode) return uIMode.get();
  UIBase* slot = UIManager::HasInstance() ? UIManager::instance()->GetSubMenu(SubMenus::Mode) : nullptr;
  auto* screen = dynamic_cast<UIMode*>(slot);
  if (!screen) engine::Debug::LogError("UIMakeMeDo: no mode screen");
  return screen;
}

void UIMakeMeDo::Init() {
  if (_init) return;
  PrankManager& pranks = PrankManager::instance();
  // Leaves _init false, so that the next showing tries again.
  if (!pranks.HasLoaded()) return;
  UIBase::Init();
  if (!premadeRot) return;
  _init = true;

  premadeRot->panels.clear();
  if (PranksList* premade = pranks.premadePranks()) {
    for (const auto& prank : premade->pranks) {
      // Skipping an empty entry instead of stopping would shift the later panels: with entry 1
      // empty, panel 1 would show prank 2, yet a tap on it would look up entry 1.
      if (!prank) break;
      premadeRot->panels.push_back(prank->bannerImage);
      premadeRot->labels.push_back(prank->prankName);
    }
  }
  premadeRot->Refresh();
  premadeRot->callback = [self = engine::Ref<UIMakeMeDo>(this)](int i) {
    if (self) self->ChoosePremadePrank(i);
  };
}

// The prank may be null, when the index is past the list's end or its entry is empty; the detail
// screen still opens and the event carries the null with the index.
void UIMakeMeDo::SelectPrank(PrankData* prank, int index) {
  Goto(SubMenus::PrankDetail);
  EventManager::instance().SendEvent(GameEventIDs::SelectPrank, SelectPrankArgs(prank, index));
}

void UIMakeMeDo::ChoosePremadePrank(int i) {
  PlaySound(SoundEffects::SBTap);
  engine::Debug::Log("Selected premade " + std::to_string(i));
  PrankData* prank = At(PrankManager::instance().premadePranks(), i);
  SelectPrank(prank, i);
  // Only this step needs the prank itself, so an empty entry plays nothing on the toy.
  if (prank) PlayOnToy(prank->sequence);
}

void UIMakeMeDo::ChooseCustomPrank(int i) {
  PlaySound(SoundEffects::SBTap);
  engine::Debug::Log("Selected Custom " + std::to_string(i));
  SelectPrank(At(PrankManager::instance().customPranks(), i), i);
  // Custom pranks get a random sequence from a fixed set. The pick indexes the array unchecked, so
  // it has to lie between 0 and size - 1.
  const int pick = engine::Random::RangeInt(0, static_cast<int>(CUSTOM_PRANK_SEQUENCES.size()));
  PlayOnToy(CUSTOM_PRANK_SEQUENCES[static_cast<std::size_t>(pick)]);
}

void UIMakeMeDo::ChooseRecentPrank(int i) {
  PlaySound(SoundEffects::SBTap);
  engine::Debug::Log("Selected Recent " + std::to_string(i));
  SelectPrank(At(PrankManager::instance().recentPranks(), i), i);
}

void UIMakeMeDo::OnRecentPranksUpdated(const GameEventArgs*) { UpdateRecentList(); }

void UIMakeMeDo::UpdateRecentList() {
  if (!recentList) return;
  // The rows are rebuilt from nothing, so no row or callback of the earlier list is left over.
  recentList->ClearAll();
  PranksList* recent = PrankManager::instance().recentPranks();
  // A missing list counts as 0, which also keeps the loop below from touching the null pointer.
  // The filled entries must come first in the list, because row i reads entry i: with a count of
  // 3, entries 0, 1 and 2 are read.
  const int count = recent ? recent->GetNumberOfNonNullPranks() : 0;
  // All at once, so that the rows are entries 0 .. count - 1 and named by their place.
  recentList->CreateMarkers(count);
  for (int i = 0; i < count; ++i) {
    auto* entry = recentList->GetMarker<UIRecentPrankButton>(i);
    if (!entry) {
      engine::Debug::LogError("UIMakeMeDo: the recent list's entries have no UIRecentPrankButton");
      break;
    }
    // The index is captured by value, so each row keeps its own place; the prank is looked up
    // again at the tap.
    entry->Set(recent->pranks[static_cast<std::size_t>(i)]->prankName, [self = engine::Ref<UIMakeMeDo>(this), i] {
      if (self) self->ChooseRecentPrank(i);
    });
  }
  // Also runs for an empty list, so the container follows the row count down to zero.
  recentList->ResizeContainer();
}
