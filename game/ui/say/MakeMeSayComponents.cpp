/*
 * Adds the five component types of the Make Me Say screen to the engine's component registry in
 * one call; it creates no component and keeps no state of its own.
 */
#include "game/ui/say/MakeMeSayComponents.h"

#include "engine/serialization/ComponentRegistry.h"
#include "game/ui/say/CameraPreview.h"
#include "game/ui/say/CameraRecorder.h"
#include "game/ui/say/ShareNativeVideo.h"
#include "game/ui/say/UIMakeMeSay.h"
#include "game/ui/say/UIMakeMeSayButton.h"

void RegisterMakeMeSayComponents() {
  engine::ComponentRegistry::Register<UIMakeMeSay>();
  engine::ComponentRegistry::Register<UIMakeMeSayButton>();
  engine::ComponentRegistry::Register<CameraPreview>();
  engine::ComponentRegistry::Register<CameraRecorder>();
  engine::ComponentRegistry::Register<ShareNativeVideo>();
}
