#pragma once
#include "engine/core/Component.h"
#include "engine/ui/ILayoutController.h"
#include "engine/ui/LayoutRootState.h"
#include "engine/serialization/EnumTraits.h"

namespace engine {

// Sizes its own node to what the node's components ask for (a text's preferred height, a layout
// group's total), along the axes that are not unconstrained.
class ContentSizeFitter : public Component, public ILayoutController {
  DODA_COMPONENT(ContentSizeFitter)
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };

  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void SetLayoutHorizontal() override { Fit(0); }
  void SetLayoutVertical() override { Fit(1); }
  bool controlsOwnSize() const override { return true; }
  // What changed below while the fitter was hidden was not marked: shown, it fits again.
  void OnEnable() override { layoutState_.laidOut = false; }
  void LateUpdate() override;
  void Describe(Fields& f) override;

 private:
  void Fit(int axis);

  FitMode laidOutHorizontal_ = FitMode::Unconstrained;
  FitMode laidOutVertical_ = FitMode::Unconstrained;
  LayoutRootState layoutState_;
};

}  // namespace engine

DODA_ENUM_NAMES(engine::ContentSizeFitter::FitMode,
                {engine::ContentSizeFitter::FitMode::Unconstrained, "Unconstrained"},
                {engine::ContentSizeFitter::FitMode::MinSize, "MinSize"},
                {engine::ContentSizeFitter::FitMode::PreferredSize, "PreferredSize"});
