#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Ref.h"

namespace engine {
class Fields;
class Scrollbar;
}  // namespace engine

// A list whose entries are copies of a template entry: child 0 of its node is the template,
// children 1 and up are the entries (visible ones in use, hidden ones pooled for reuse). It
// sizes its node to the visible entries. Entries are never destroyed, only hidden and reused.
class UIListController : public engine::Component {
  DODA_DESCRIBED_COMPONENT(UIListController)
 public:
  UIListController() = default;

  // Size the container by the entries' own heights.
  bool variableSize = false;
  // Height of one row.
  float defaultHeight = 100;
  // Entries per row.
  int numColumns = 1;
  // The list's vertical scrollbar.
  engine::Ref<engine::Scrollbar> mainScrollbar;

  // Puts `numMarkers` entries in use, pooled ones first, named "<template> 0", "<template> 1", ...
  void CreateMarkers(int numMarkers);
  // One new entry (the first pooled one, else a new copy); its component T (nullptr when it has none).
  template <class T>
  T* CreateMarker() {
    // The entry taken, wherever it sits among the children: a reused one need not be the last.
    engine::Node* entry = TakeEntry(0);
    return entry ? entry->template GetComponent<T>() : nullptr;
  }
  // The component T of entry `index` (child index + 1), or nullptr.
  template <class T>
  T* GetMarker(int index) const {
    if (index < 0 || index >= static_cast<int>(node().childCount()) - 1) return nullptr;
    return node().child(static_cast<std::size_t>(index) + 1)->template GetComponent<T>();
  }
  // Entries in use: the children after the template, less the pooled ones.
  int Count() const { return static_cast<int>(node().childCount()) - static_cast<int>(_pool.size()) - 1; }
  // Pools entry `index` (child index + 1).
  void Clear(int index);
  // Pools an entry and hides it (an entry already pooled is not checked for).
  void Clear(engine::Node* entry);
  // Pools and hides every entry.
  void ClearAll();
  // The entries set visible.
  int NumVisible() const;
  // Height = rows x defaultHeight (+ the vertical layout's spacing), or the visible entries'
  // heights with variableSize; the node's top stays at anchored height 0.
  void ResizeContainer();
  // Height = the entries' preferred heights (hidden ones too), else rows x defaultHeight; the
  // node's anchored height is half of it.
  void ResizeContainerBottom();
  // Width = the visible entries' widths (+ the horizontal layout's spacing).
  void ResizeContainerHorz();
  // Scrolls so that entry `index` is in view: the top for the first two, the bottom for the last two.
  void SetSelectedIndex(int index);

  // The template entry (nullptr when the list has none).
  engine::Node* markerTemplate() const { return _markerTemplate.get(); }
  int poolSize() const { return static_cast<int>(_pool.size()); }

  void Describe(engine::Fields& f) override;
  void Awake() override;

 private:
  void FindTemplate();
  // Puts one entry in use, named with `number`; nullptr when there is no template to copy.
  engine::Node* TakeEntry(int number);
  int Rows() const;

  engine::Ref<engine::Node> _markerTemplate;
  std::vector<engine::Ref<engine::Node>> _pool;
};
