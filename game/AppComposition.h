#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Engine;
class EventSystem;
class TweenManager;
}  // namespace engine

// The app as every host composes it, once the host has plugged its backends into the engine's
// service points (Devices, PlayerPrefs::SetBackend, SystemInfo::SetBackend) and seeded Random.
// Making one, right after the engine:
// - makes the engine's tween manager and event system (destroyed with this object, which must
//   go before the engine);
// - registers every layer's component and record types (RegisterTypes);
// - points Resources at the assets folder and registers its scene files;
// - makes the node "BLEManager" with the toy link unless the main scene places one (it marks
//   its node to survive scene switches on its first frame; nothing starts a scan here);
// - when the scene files "splash" and "main" exist, loads the splash scene as the app's first
//   scene (at the end of the first frame; the splash scene loads the main one itself).
class AppComposition {
 public:
  // The environment variable naming the assets folder.
  static constexpr const char* kAssetsVariable = "DODA_ASSETS";
  static constexpr std::string_view kSplashScene = "splash";
  static constexpr std::string_view kMainScene = "main";

  // assets: the assets folder (empty: none, so no scene loads).
  AppComposition(engine::Engine& engine, const std::filesystem::path& assets);
  ~AppComposition();
  AppComposition(const AppComposition&) = delete;
  AppComposition& operator=(const AppComposition&) = delete;

  // The event system the host feeds its pointer and key input to.
  engine::EventSystem& eventSystem() { return *eventSystem_; }
  // The tween manager running in the engine's tween phase.
  engine::TweenManager& tweens() { return *tweens_; }
  // The scene loaded as the app's first scene ("splash"), or empty when the scenes are missing.
  const std::string& firstScene() const { return firstScene_; }

  // Registers the component and record types of every layer (engine, platform layer, game) with
  // the registries; harmless to call again. Every program that loads assets calls this one list.
  static void RegisterTypes();
  // The assets folder: `variable` (the value of DODA_ASSETS) when it is not empty, else the
  // first folder "assets" or "share/doda" holding "scenes" or "records" in the executable's
  // folder or one above it (a build tree inside the source tree finds the source's assets; an
  // installed PREFIX/bin/doda finds PREFIX/share/doda). Empty when there is none.
  static std::filesystem::path FindAssets(std::string_view variable, const std::filesystem::path& executable);
  // True when the document scenes/NAME.json under assets places a component of that type.
  static bool ScenePlaces(const std::filesystem::path& assets, std::string_view scene, std::string_view type);

  // Forgets the app-wide state the top nodes keep outside the engine, so that another engine in
  // the same process starts the app afresh (tests run several apps one after the other). Call
  // after the engine is gone.
  static void Reset();

 private:
  std::unique_ptr<engine::TweenManager> tweens_;
  std::unique_ptr<engine::EventSystem> eventSystem_;
  std::string firstScene_;
};
