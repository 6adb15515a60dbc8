#pragma once
#include <array>

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "game/comms/HLSequences.h"
#include "game/ui/UIBase.h"

namespace engine {
class Fields;
}
class GameEventArgs;
class PrankData;
class UIButtonRotation;
class UIListController;
class UIMode;

// The Make Me Do screen, the entry to pranks and modes: the premade pranks as a rotating
// carousel of banners, a button for the custom prank, the party and night mode buttons, and the
// list of recent pranks. Choosing a prank opens the prank detail screen on it and makes the toy
// play a short taste of it at once; choosing a mode opens the mode screen.
class UIMakeMeDo : public UIBase {
  DODA_DESCRIBED_COMPONENT(UIMakeMeDo)

 public:
  // The taste sequences of the custom prank, one chosen at random on each tap.
  static constexpr std::array<HLSequences, 3> CUSTOM_PRANK_SEQUENCES = {
      HLSequences::e_HLS_PrankMode_01, HLSequences::e_HLS_PrankMode_02, HLSequences::e_HLS_PrankMode_05};

  UIMakeMeDo() = default;

  engine::Ref<engine::Button> buttonCustom;
  // The carousel of premade prank banners.
  engine::Ref<UIButtonRotation> premadeRot;
  engine::Ref<engine::Button> buttonHome;
  engine::Ref<engine::Button> buttonPartyMode;
  engine::Ref<engine::Button> buttonNightMode;
  // The mode screen the mode buttons prepare; when unset (a screen prefab cannot refer outside
  // itself), the screen in the screen manager's Mode slot.
  engine::Ref<UIMode> uIMode;
  // The recent pranks, newest first; its template entry carries a UIRecentPrankButton.
  engine::Ref<UIListController> recentList;

  void Describe(engine::Fields& f) override;
  // Fills the carousel from the premade list once the prank lists have loaded; until then (or
  // while there is no carousel) it does nothing and is tried again at the next showing.
  void Init() override;
  // Creation: follows the recent list's updates.
  void Awake() override;
  // Every showing: Init(), the status bar shown, the recent list brought up to date.
  void OnEnable() override;
  // First frame: the home, custom and mode buttons' actions.
  void Start() override;

  // Opens the prank detail screen on premade prank i and plays its taste on the toy.
  void ChoosePremadePrank(int i);
  // Opens the prank detail screen on custom prank i and plays a random custom taste.
  void ChooseCustomPrank(int i);
  // Opens the prank detail screen on recent prank i.
  void ChooseRecentPrank(int i);
  // Rebuilds the recent list from the prank manager's recent pranks.
  void UpdateRecentList();

  // True once the carousel has been filled.
  bool initialised() const { return _init; }

 private:
  void OnRecentPranksUpdated(const GameEventArgs* args);
  // uIMode, or the Mode slot's screen.
  UIMode* ModeScreen() const;
  // Switches to the prank detail screen and sends it the prank.
  static void SelectPrank(PrankData* prank, int index);

  bool _init = false;
};
