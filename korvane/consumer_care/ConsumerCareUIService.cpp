/*
 * Makes, shows and hides the contact screen through the UIConsumerCare found under the canvas or,
 * when the prefab has none, through the canvas root. The text is kept in _contents, so it can be
 * set before a screen exists and is applied to each new one.
 */
#include "korvane/consumer_care/ConsumerCareUIService.h"

#include "engine/core/Node.h"

namespace Korvane::Core::ConsumerCare {

void ConsumerCareUIService::ShowUI() {
  if (!_canvas) Init(_uiResourcesName);
  if (UIConsumerCare* ui = _uiConsumerCare.get()) {
    ui->Show();
  } else if (engine::Node* root = canvas()) {
    root->SetActive(true);
  }
}

void ConsumerCareUIService::HideUI() {
  if (UIConsumerCare* ui = _uiConsumerCare.get()) {
    ui->Hide();
  } else if (engine::Node* root = canvas()) {
    root->SetActive(false);
  }
}

void ConsumerCareUIService::Dismiss() {
  BaseUIService::Dismiss();
  _uiConsumerCare.reset();
}

void ConsumerCareUIService::SetContentsText(std::string_view text) {
  _contents = std::string(text);
  if (UIConsumerCare* ui = _uiConsumerCare.get(); ui && ui->textContent) ui->textContent->SetText(_contents);
}

void ConsumerCareUIService::CreateUI() {
  // When a screen exists, the base calls the virtual Dismiss, which also drops the old component
  // reference before the new lookup.
  BaseUIService::CreateUI();
  engine::Node* root = canvas();
  _uiConsumerCare = root ? root->GetComponentInChildren<UIConsumerCare>(true) : nullptr;
  if (UIConsumerCare* ui = _uiConsumerCare.get()) {
    if (ui->textContent) ui->textContent->SetText(_contents);
    ui->node().SetActive(false);
  } else if (root) {
    root->SetActive(false);
  }
}

}  // namespace Korvane::Core::ConsumerCare
