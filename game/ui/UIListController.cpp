/*
 * Fills a list with copies of one template entry and fits the list's node to them. An entry comes
 * from the pool if one waits there, otherwise it is copied from child 0, which is why the loops
 * over the children start at 1. Clearing an entry hides it and puts it in the pool, and the
 * visible and row counts follow from which children are active. Nothing here resizes by itself:
 * after adding or clearing entries the caller runs the resize that suits the layout.
 */
#include "game/ui/UIListController.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/serialization/FieldTraits.h"
#include "engine/serialization/Fields.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/VerticalLayoutGroup.h"

void UIListController::Describe(engine::Fields& f) {
  f("variableSize", variableSize)("defaultHeight", defaultHeight)("numColumns", numColumns);
  f("mainScrollbar", mainScrollbar);
}

void UIListController::Awake() {
  if (!_markerTemplate) FindTemplate();
}

void UIListController::FindTemplate() {
  // Child 0 is taken as the template whatever it is, so the template must stay the first child.
  DODA_FAIL_COND_MSG(node().childCount() == 0,
                     fmt::format("UIListController {}: the list has no template", node().name()));
  _markerTemplate = node().child(0);
  _markerTemplate->SetActive(false);
}

// Numbering restarts at 0 on each call, and entries already in use stay in use. It stops at the
// first entry that can't be made.
void UIListController::CreateMarkers(int numMarkers) {
  for (int i = 0; i < numMarkers; ++i) {
    if (!TakeEntry(i)) return;
  }
}

engine::Node* UIListController::TakeEntry(int number) {
  engine::Node* entry = nullptr;
  if (!_pool.empty()) {
    // The entry pooled longest ago is reused first. Its reference can be null if the node is gone,
    // and then a new copy is made below.
    entry = _pool.front().get();
    _pool.erase(_pool.begin());
  }
  if (!entry) {
    if (!_markerTemplate) FindTemplate();
    engine::Engine* eng = engine::Engine::current();
    if (!_markerTemplate || !eng) return nullptr;
    entry = eng->Instantiate(*_markerTemplate, &node());
  }
  // A pooled entry keeps its place among the children.
  if (entry->parent() != &node()) entry->SetParent(&node());
  entry->SetActive(true);
  entry->rect().localScale = {1, 1, 1};
  // A pooled entry can be reused even when the template is gone, hence the fallback name.
  entry->SetName(fmt::format("{} {}", _markerTemplate ? _markerTemplate->name() : std::string("Entry"), number));
  return entry;
}

void UIListController::Clear(int index) {
  if (index < 0) return;
  if (engine::Node* entry = node().child(static_cast<std::size_t>(index) + 1)) Clear(entry);
}

void UIListController::Clear(engine::Node* entry) {
  if (!entry) return;
  // Count() subtracts the pool's size, so an entry must be in the pool only once.
  _pool.emplace_back(entry);
  entry->SetActive(false);
}

void UIListController::ClearAll() {
  for (auto& pooled : _pool) {
    if (pooled) pooled->SetActive(true);
  }
  // The pool is rebuilt from the children, so it ends up in child order and holds each of them
  // once.
  _pool.clear();
  for (std::size_t i = 1; i < node().childCount(); ++i) {
    engine::Node* entry = node().child(i);
    _pool.emplace_back(entry);
    entry->SetActive(false);
  }
}

int UIListController::NumVisible() const {
  int visible = 0;
  for (std::size_t i = 1; i < node().childCount(); ++i) {
    if (node().child(i)->activeSelf()) ++visible;
  }
  return visible;
}

// Whole rows only; no columns means no rows.
int UIListController::Rows() const { return numColumns == 0 ? 0 : NumVisible() / numColumns; }

void UIListController::ResizeContainer() {
  int rows = Rows();
  float height = defaultHeight * static_cast<float>(rows);
  if (auto* layout = node().GetComponent<engine::VerticalLayoutGroup>()) {
    // Spacing lies between rows: 3 rows of 100 with spacing 10 give 300 + 20 = 320. With no rows
    // this is negative, and the clamp below makes it 0.
    height += layout->spacing * static_cast<float>(rows - 1);
  }
  // The sum of real heights replaces the row estimate, spacing included.
  if (variableSize) {
    height = 0;
    for (std::size_t i = 1; i < node().childCount(); ++i) {
      engine::Node* entry = node().child(i);
      if (entry->activeSelf()) height += engine::RectTransform::GetRect(*entry).height;
    }
  }
  node().rect().sizeDelta.y = std::max(height, 0.0f);
  node().rect().anchoredPosition.y = 0;
}

void UIListController::ResizeContainerBottom() {
  float height = 0;
  for (std::size_t i = 1; i < node().childCount(); ++i) {
    auto* element = node().child(i)->GetComponent<engine::LayoutElement>();
    // A layout element that asks no height (-1) adds nothing.
    if (element && element->preferredHeight() > 0) height += element->preferredHeight();
  }
  // Only positive heights were added, so exactly 0 means that no entry asked for one.
  if (height == 0) height = defaultHeight * static_cast<float>(Rows());
  height = std::max(height, 0.0f);
  node().rect().sizeDelta.y = height;
  node().rect().anchoredPosition.y = height / 2;
}

void UIListController::ResizeContainerHorz() {
  float width = 0;
  for (std::size_t i = 1; i < node().childCount(); ++i) {
    engine::Node* entry = node().child(i);
    if (entry->activeSelf()) width += engine::RectTransform::GetRect(*entry).width;
  }
  if (auto* layout = node().GetComponent<engine::HorizontalLayoutGroup>()) {
    // With one column the row count equals the number of visible entries, so this counts the gaps
    // between them.
    width += layout->spacing * static_cast<float>(Rows() - 1);
  }
  node().rect().sizeDelta.x = std::max(width, 0.0f);
  node().rect().anchoredPosition.x = 0;
}

void UIListController::SetSelectedIndex(int index) {
  if (!mainScrollbar) return;
  int visible = NumVisible();
  float value;
  if (index < 2) {
    value = 1;
  } else if (index >= visible - 2) {
    value = 0;
  } else {
    // Reached only with at least 5 visible entries, so the divisor is at least 1. With 10 visible,
    // index 2 gives 1, index 5 gives 1 - 3/6 = 0.5 and index 8 already took the branch above.
    value = 1 - static_cast<float>(index - 2) / static_cast<float>(visible - 4);
  }
  mainScrollbar->SetValue(value);
}
