#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Button;
class Dropdown;
class Engine;
class EventSystem;
class Node;
class Selectable;

// The modifier keys held with a key.
struct KeyModifiers {
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
};

// Operates the shown widgets from the keyboard, as a desktop app's window is operated:
// - Escape, Alt+Left, and Backspace (outside a text field) close the top-most expanded
//   dropdown, else press the top-most shown button marked `cancel` (a dialog's cancel, a
//   screen's back or home button), as a click on it would;
// - Tab and Shift+Tab move a keyboard focus through the shown, interactable widgets in drawing
//   order, and Return, Enter or Space click the focused one (a button presses, a toggle flips, a
//   dropdown opens, a text field takes the typing);
// - Ctrl+Q asks the app to quit (Engine::RequestQuit).
// "Shown" means reachable: a click on the widget's centre would land on it, so a widget under a
// dialog is never pressed. A press of the pointer ends the keyboard focus.
class KeyboardNavigation {
 public:
  KeyboardNavigation(Engine& engine, EventSystem& events);

  // A key went down outside a focused text field; true when it was one of the keys above.
  bool KeyDown(std::string_view key, KeyModifiers mods);
  // The widget with the keyboard focus (drawn with a focus ring), or nullptr while it is hidden,
  // covered or cannot be pressed.
  Node* focused() const;
  // Ends the keyboard focus (a pointer press).
  void ClearFocus() { focus_ = nullptr; }

  // The top-most expanded dropdown that is shown, or nullptr.
  Dropdown* ExpandedDropdown() const;
  // The top-most reachable, interactable button marked `cancel`, or nullptr.
  Button* CancelButton() const;
  // Whether a click on the node's centre reaches it.
  bool Reachable(const Node& node) const;

 private:
  // The shown, interactable, reachable widgets in drawing order (bottom first).
  std::vector<Selectable*> Focusable() const;
  // Every active widget of the type in drawing order (bottom first).
  template <class T>
  void Collect(std::vector<T*>& out) const;
  void MoveFocus(int step);
  // Clicks the node as a pointer's click would (every click handler on it).
  void Click(Node& node);

  Engine& engine_;
  EventSystem& events_;
  Ref<Node> focus_;
};

}  // namespace engine
