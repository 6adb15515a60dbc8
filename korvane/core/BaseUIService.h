#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace Korvane::Core {

// Base of the platform services that own a screen. The screen is made from a named prefab
// asset ("Canvas_Privacy", ...) the first time it is needed, survives scene switches, and is
// destroyed only by Dismiss.
class BaseUIService {
 public:
  using DoneCallback = std::function<void()>;

  virtual ~BaseUIService() = default;

  // The prefab this service's screen is made from when no other name is given; the base has none.
  virtual std::string GetDefaultResourceName() const { return {}; }
  // Destroys the screen (at the end of the frame) and forgets it.
  virtual void Dismiss();
  // Runs every done callback, in the order they were added.
  virtual void OnDoneClick();
  // Adds a done callback; the earlier ones stay.
  virtual void SetOnDoneCallback(DoneCallback callback);
  // Takes uiResourceName (the default name when empty) as the prefab name and makes the screen.
  virtual void Init(std::string_view uiResourceName = {});

  // The root of the screen while it exists, else nullptr.
  engine::Node* canvas() const { return _canvas.get(); }
  // The prefab name the screen is made from.
  const std::string& uiResourceName() const { return _uiResourcesName; }

 protected:
  // Makes the screen from the prefab (dismissing a screen made before): the copy is active,
  // survives scene switches and becomes the canvas. A missing prefab logs "Missing UI Resource"
  // and leaves the service without a screen. Subclasses call this first, then find their
  // screen component under the canvas.
  virtual void CreateUI();
  // Sets the prefab name only.
  void SetUIResourceName(std::string_view name) { _uiResourcesName = std::string(name); }

  engine::Ref<engine::Node> _canvas;
  std::string _uiResourcesName;
  std::vector<DoneCallback> _onDoneCallback;
};

}  // namespace Korvane::Core
