/*
 * Runs a pick-one list: the caption shows the chosen option, and a click builds a temporary popup
 * from a hidden template. Show puts a blocker and then a copy of the template under the top node,
 * fills one item per option, and has each item's toggle report to OnSelectItem, which sets the
 * value and closes the popup. Changes from code and from items both go through Set, which keeps
 * clamping, caption and event together. Hide takes the popup apart and also runs on disable.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/serialization/Fields.h"

namespace engine {

namespace {

// The top node (below the scene root) of the tree the node is in: its canvas.
Node* TopOf(Node& n) {
  Node* top = &n;
  while (top->parent() && !top->parent()->isSceneRoot()) top = top->parent();
  return top;
}

// A node counts as inside itself, and a null `n` is inside nothing.
bool IsInside(const Node* n, const Node* ancestor) {
  for (; n; n = n->parent()) {
    if (n == ancestor) return true;
  }
  return false;
}

// The path from `ancestor` down to `n` ("A/B"); empty for the ancestor itself.
std::string RelativePath(const Node* n, const Node* ancestor) {
  std::string path;
  for (; n && n != ancestor; n = n->parent()) path = path.empty() ? n->name() : n->name() + "/" + path;
  return path;
}

// Places `node` (a child of `canvas`) where `target` is drawn, keeping target's size and pivot.
void PlaceOver(Node& node, const Node& target, const Node& canvas) {
  Matrix4x4 toCanvas;
  RectTransform::LocalToWorld(canvas).Inverse(toCanvas);
  Vector3 corners[4];
  RectTransform::GetWorldCorners(target, corners);
  Vector3 lo = toCanvas.MultiplyPoint(corners[0]);
  Vector3 hi = toCanvas.MultiplyPoint(corners[2]);
  Rect r = RectTransform::GetRect(target);
  RectTransform& rt = node.rect();
  // With both anchors on one point, sizeDelta is the whole size and no longer depends on the
  // parent.
  rt.anchorMin = rt.anchorMax = {0.5f, 0.5f};
  rt.pivot = target.rect().pivot;
  rt.sizeDelta = r.size();
  // The scale makes up for differences between the two parents: a target 200 wide that spans 100
  // in canvas units gets 0.5. An empty side keeps scale 1 instead of dividing by zero.
  rt.localScale = {r.width != 0 ? (hi.x - lo.x) / r.width : 1, r.height != 0 ? (hi.y - lo.y) / r.height : 1, 1};
  rt.localEulerAngles = {};
  // The pivot's place between the two corners: from 100 to 300 with pivot 0.5 it is 200.
  Vector3 pivotAt{lo.x + rt.pivot.x * (hi.x - lo.x), lo.y + rt.pivot.y * (hi.y - lo.y), 0};
  RectTransform::SetLocalPosition(node, pivotAt);
}

// Finds the copy's counterpart of a component by walking the same path of names. The path leaves
// out the item's own name, so the copy may already be renamed. Without a usable path it falls back
// to a T found anywhere in the copy.
template <class T>
T* FindInCopy(Node& copy, const Node& original, const T* inOriginal) {
  if (inOriginal && IsInside(&inOriginal->node(), &original)) {
    std::string path = RelativePath(&inOriginal->node(), &original);
    if (Node* n = path.empty() ? &copy : copy.Find(path)) {
      if (auto* t = n->template GetComponent<T>()) return t;
    }
  }
  return copy.template GetComponentInChildren<T>(true);
}

}  // namespace

void Dropdown::Awake() {
  Selectable::Awake();
  if (Node* t = templateNode.get()) t->SetActive(false);
}

void Dropdown::Start() {
  if (Node* t = templateNode.get()) t->SetActive(false);
  RefreshShownValue();
}

void Dropdown::Set(int v, bool notify) {
  if (options.empty()) return;
  // Clamping comes before the comparison: with three options, 7 becomes 2, and nothing fires if 2
  // was already chosen.
  int next = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
  if (next == value_) return;
  value_ = next;
  RefreshShownValue();
  if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<DropdownOption>& more) {
  options.insert(options.end(), more.begin(), more.end());
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (auto& t : texts) options.emplace_back(t);
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<const Sprite*>& images) {
  for (auto* i : images) options.emplace_back(std::string(), i);
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  const DropdownOption* shown = nullptr;
  // `options` is public and can shrink behind value_, so the index is clamped again here.
  if (!options.empty()) shown = &options[std::clamp(value_, 0, static_cast<int>(options.size()) - 1)];
  if (Text* t = captionText.get()) t->SetText(shown ? shown->text : std::string());
  if (Image* i = captionImage.get()) {
    i->SetSprite(shown ? shown->image : nullptr);
    i->SetEnabled(i->sprite() != nullptr);
  }
}

void Dropdown::OnPointerClick(PointerEventData&) { Show(); }

void Dropdown::Show() {
  if (!IsInteractable() || expanded()) return;
  Engine* engine = Engine::current();
  Node* tmpl = templateNode.get();
  if (!engine || !tmpl) {
    Debug::LogError(
        fmt::format("The dropdown template of '{}' is not assigned. The template needs to be assigned and "
                    "must have a descendant \"Content\" whose child has a Toggle component serving as the item.",
                    node().name()));
    return;
  }
  Node* content = tmpl->FindByName("Content");
  if (!content || content->childCount() == 0) {
    Debug::LogError(
        fmt::format("The dropdown template of '{}' has no descendant \"Content\" with an item child.", node().name()));
    return;
  }
  Node* canvas = TopOf(node());
  // The blocker is created before the list, so the list is the later child and lies above it for
  // drawing and hits.
  Node* blocker = engine->CreateNode("Blocker", canvas);
  blocker->rect().StretchToParent();
  auto* shade = blocker->AddComponent<Image>();
  shade->SetColor(Color::clear());
  blocker->AddComponent<Button>()->onClick.AddListener([this] { Hide(); });

  Node* list = engine->Instantiate(*tmpl, canvas);
  list->SetName("Dropdown List");
  PlaceOver(*list, *tmpl, *canvas);
  shown_.list = list;
  shown_.blocker = blocker;

  Node* listContent = list->FindByName("Content");
  Node* itemTemplate = listContent ? listContent->child(0) : nullptr;
  if (!itemTemplate) return;
  // itemText and itemImage refer to nodes in the original template, so their paths are measured
  // from the original item and not from the copy.
  const Node* originalItem = content->child(0);
  itemTemplate->SetActive(false);
  // The margins between the item and the content's edges, kept around the stacked items.
  Rect contentRect = RectTransform::GetRect(*listContent);
  Rect itemRect = RectTransform::GetRect(*itemTemplate);
  Vector3 itemPos = RectTransform::GetLocalPosition(*itemTemplate);
  // Example: content from -14 to 14 and a centred item from -10 to 10 give a bottom margin of 4
  // and a top margin of -4. The top one is negative when the item ends below the content's edge,
  // which is why it is subtracted later.
  float marginBottom = itemRect.yMin() - contentRect.yMin() + itemPos.y;
  float marginTop = itemRect.yMax() - contentRect.yMax() + itemPos.y;
  float itemHeight = itemRect.height;
  std::vector<Node*> items;
  for (std::size_t i = 0; i < options.size(); ++i) {
    const DropdownOption& option = options[i];
    Node* item = engine->Instantiate(*itemTemplate, listContent);
    item->SetName(fmt::format("Item {}: {}", i, option.text));
    if (Text* t = FindInCopy<Text>(*item, *originalItem, itemText.get())) t->SetText(option.text);
    // Needed because FindInCopy falls back to another Image of the item when given null, and that
    // one would lose its sprite.
    if (itemImage) {
      if (Image* im = FindInCopy<Image>(*item, *originalItem, itemImage.get())) {
        im->SetSprite(option.image);
        im->SetEnabled(option.image != nullptr);
      }
    }
    item->SetActive(true);
    if (Toggle* toggle = item->GetComponent<Toggle>()) {
      // Set silently and before the listener is added, so that marking the current option does not
      // count as a choice.
      toggle->SetIsOnWithoutNotify(static_cast<int>(i) == value_);
      int index = static_cast<int>(i);
      toggle->onValueChanged.AddListener([this, index, toggle](bool) { OnSelectItem(index, toggle); });
    }
    items.push_back(item);
  }
  float count = static_cast<float>(items.size());
  // With the margins above, three items of 20 need 60 + 4 + 4 = 68.
  listContent->rect().sizeDelta.y = itemHeight * count + marginBottom - marginTop;
  // A list taller than its items shrinks to them.
  float extra = RectTransform::GetRect(*list).height - RectTransform::GetRect(*listContent).height;
  if (extra > 0) list->rect().sizeDelta.y -= extra;
  // Stack the items from the content's bottom edge up, the first on top.
  for (std::size_t i = 0; i < items.size(); ++i) {
    RectTransform& rt = items[i]->rect();
    rt.anchorMin.y = rt.anchorMax.y = 0;
    // Continuing the example with pivot 0.5: the first item sits at 4 + 40 + 10 = 54 and the last
    // at 14.
    rt.anchoredPosition.y = marginBottom + itemHeight * (count - 1 - static_cast<float>(i)) + itemHeight * rt.pivot.y;
    rt.sizeDelta.y = itemHeight;
  }
  list->SetActive(true);
}

void Dropdown::OnSelectItem(int index, Toggle* toggle) {
  // Pressing the item already chosen switches its toggle off. It is switched back on, SetValue
  // finds no change, and the list just closes.
  if (!toggle->isOn()) toggle->SetIsOnWithoutNotify(true);
  SetValue(index);
  Hide();
}

void Dropdown::Hide() {
  Engine* engine = Engine::current();
  for (Ref<Node>* part : {&shown_.list, &shown_.blocker}) {
    if (Node* n = part->get()) {
      // Deactivated first, so that the part takes no more hits even before Destroy has done its
      // work.
      n->SetActive(false);
      if (engine) engine->Destroy(n);
    }
    part->reset();
  }
}

void Dropdown::OnDisable() {
  // The list and blocker hang under the top node, not under the dropdown, so they would stay on
  // screen if not closed here.
  Hide();
  Selectable::OnDisable();
}

void Dropdown::Describe(Fields& f) {
  Selectable::Describe(f);
  f("template", templateNode)("captionText", captionText)("captionImage", captionImage)("itemText", itemText);
  f("itemImage", itemImage)("options", options)("value", value_);
}

}  // namespace engine
