#include "korvane/core/BaseUIService.h"

#include <fmt/format.h>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

namespace Korvane::Core {

void BaseUIService::Init(std::string_view uiResourceName) {
  SetUIResourceName(uiResourceName.empty() ? std::string_view(GetDefaultResourceName()) : uiResourceName);
  CreateUI();
}

void BaseUIService::CreateUI() {
  if (_canvas) Dismiss();
  auto prefab = engine::Resources::Load<engine::Node>(_uiResourcesName);
  if (!prefab) {
    engine::Debug::LogError("Missing UI Resource");
    // Which prefab and why: the asset store reports it only at the first load.
    engine::Debug::LogWarning(prefab.ErrorText());
    return;
  }
  engine::Engine* engine = engine::Engine::current();
  if (!engine) {
    engine::Debug::LogError(fmt::format("UI resource '{}' cannot be made with no engine running", _uiResourcesName));
    return;
  }
  engine::Node* made = engine->Instantiate(*prefab.value());
  made->SetActive(true);
  made->SetSurviveScene(true);
  _canvas = made;
}

void BaseUIService::Dismiss() {
  if (engine::Node* node = _canvas.get()) {
    if (engine::Engine* engine = engine::Engine::current()) engine->Destroy(node);
  }
  _canvas.reset();
}

void BaseUIService::OnDoneClick() {
  // A snapshot: a callback that adds another one does not run the new one this time.
  std::vector<DoneCallback> callbacks = _onDoneCallback;
  for (auto& callback : callbacks) {
    if (callback) callback();
  }
}

void BaseUIService::SetOnDoneCallback(DoneCallback callback) { _onDoneCallback.push_back(std::move(callback)); }

}  // namespace Korvane::Core
