/*
 * Puts the app together on an engine: the constructor registers the types, points Resources at the
 * assets and then decides, from the scene files found, whether the BLEManager node is made in
 * code. ScenePlaces answers that by searching the main scene's JSON before any scene is loaded.
 * FindAssets runs apart from this and needs no instance.
 */
#include "game/AppComposition.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/JsonFile.h"
#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/serialization/EngineComponents.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/EventSystem.h"
#include "game/GameStateTypes.h"
#include "game/comms/BLEManager.h"
#include "game/korvane/KorvaneGameComponents.h"
#include "game/ui/LaunchAndDialogComponents.h"
#include "game/ui/ScreenShellComponents.h"
#include "game/ui/do/PrankScreenComponents.h"
#include "game/ui/ble/BLEPairingComponents.h"
#include "game/ui/bottombar/BottomBarComponents.h"
#include "game/ui/do/MakeMeDoComponents.h"
#include "game/ui/debug/DebugComponents.h"
#include "game/ui/more/MoreComponents.h"
#include "game/ui/settings/SettingsComponents.h"
#include "game/ui/shop/ShopComponents.h"
#include "game/ui/say/MakeMeSayComponents.h"
#include "korvane/core/KorvaneComponents.h"
#include "korvane/utils/ui/UtilsUIComponents.h"

namespace {

// Depth-first search of the whole JSON tree, stopping at the first match. A "component" value that
// is not a string never matches, but its contents are still searched, as are those of an object
// naming another type.
bool Places(const nlohmann::json& j, std::string_view type) {
  if (j.is_object()) {
    auto it = j.find("component");
    if (it != j.end() && it->is_string() && it->get_ref<const std::string&>() == type) return true;
  }
  if (j.is_object() || j.is_array()) {
    for (auto& item : j) {
      if (Places(item, type)) return true;
    }
  }
  return false;
}

}  // namespace

AppComposition::AppComposition(engine::Engine& engine, const std::filesystem::path& assets)
    : tweens_(std::make_unique<engine::TweenManager>(engine)),
      eventSystem_(std::make_unique<engine::EventSystem>(engine)) {
  RegisterTypes();
  engine::Resources::SetRoot(assets);
  std::vector<std::string> scenes;
  if (!assets.empty()) scenes = engine::Resources::RegisterScenes(engine);
  auto has = [&](std::string_view name) { return std::find(scenes.begin(), scenes.end(), name) != scenes.end(); };
  // Both scenes must exist. With only "main" present no scene is loaded, so the node is made here
  // even if that file places a BLEManager.
  const bool withScenes = has(kSplashScene) && has(kMainScene);
  if (!withScenes || !ScenePlaces(assets, kMainScene, BLEManager::StaticTypeName())) {
    engine.CreateNode("BLEManager")->AddComponent<BLEManager>();
  }
  if (withScenes && engine.LoadScene(std::string(kSplashScene))) firstScene_ = kSplashScene;
}

// Defined here because the header only forward-declares both classes, and unique_ptr needs the
// full type to delete them. They go in the reverse order of their making.
AppComposition::~AppComposition() {
  eventSystem_.reset();
  tweens_.reset();
}

void AppComposition::RegisterTypes() {
  engine::RegisterEngineComponents();
  Korvane::Core::RegisterKorvaneComponents();
  Korvane::Utils::UI::RegisterUtilsUIComponents();
  RegisterGameStateTypes();
  RegisterScreenShellComponents();
  RegisterLaunchAndDialogComponents();
  RegisterPrankScreenComponents();
  RegisterBottomBarComponents();
  RegisterMakeMeDoComponents();
  RegisterMoreComponents();
  RegisterDebugComponents();
  RegisterMakeMeSayComponents();
  RegisterBLEPairingComponents();
  RegisterSettingsComponents();
  RegisterShopComponents();
  RegisterKorvaneGameComponents();
}

std::filesystem::path AppComposition::FindAssets(std::string_view variable, const std::filesystem::path& executable) {
  // The folder named by the variable is returned unchecked, even if it does not exist.
  if (!variable.empty()) return std::filesystem::path(variable);
  std::error_code ec;
  // For /opt/x/bin/doda this tries bin/assets, bin/share/doda, then /opt/x/assets and
  // /opt/x/share/doda; the nearest match wins. A bare "doda" has an empty parent, so nothing is
  // searched.
  for (auto dir = executable.parent_path(); !dir.empty(); dir = dir.parent_path()) {
    // A build or source tree's "assets", or an installed program's PREFIX/share/doda.
    for (const auto& candidate : {dir / "assets", dir / "share" / "doda"}) {
      if (std::filesystem::is_directory(candidate / "scenes", ec) || std::filesystem::is_directory(candidate / "records", ec)) {
        return candidate;
      }
    }
    // The root folder is its own parent, so without this check the loop would never end.
    if (dir == dir.parent_path()) break;
  }
  return {};
}

bool AppComposition::ScenePlaces(const std::filesystem::path& assets, std::string_view scene, std::string_view type) {
  nlohmann::json document;
  std::vector<engine::AssetError> errors;
  auto file = assets / "scenes" / (std::string(scene) + ".json");
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return false;
  // Read errors are dropped here: a file that cannot be read counts as not placing the type.
  return engine::JsonFile::Read(file, document, errors) && Places(document, type);
}

void AppComposition::Reset() { BLEManager::created = false; }
