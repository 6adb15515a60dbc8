#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Rect.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/ui/KeyboardNavigation.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Touch.h"

namespace engine {

class Engine;
class Node;

// Turns the host's pointer and key input into widget events.
//
// The host calls PointerDown/PointerMove/PointerUp/KeyDown/... whenever its device reports
// something; the calls are queued and take effect in ProcessInput, which runs in the frame's
// host-event phase: the constructor chains it into `Engine::hooks().hostEvents` (after any hook
// already there) unless told not to, in which case the host calls ProcessInput itself there.
//
// Pointer positions are screen pixels with the origin at the bottom left and y upwards (a host
// whose device counts y downwards flips it). Pointer id 0 is the primary pointer (the mouse, or
// the first finger); further fingers take other ids.
//
// A press is hit-tested on the visible tree: active nodes, top-most first (later top nodes,
// later siblings and deeper nodes are drawn on top; top nodes are ordered by their Canvas's
// sorting order, then the active scene before the persistent one). A node is hit when the
// point lies in its rectangle as drawn and it carries an enabled Image or Text that is a raycast
// target, or an enabled component implementing a handler interface. The event goes to the nearest
// node, from the hit upwards, that handles it; every enabled handler component on that node gets
// it. A press becomes a drag once the pointer has moved `pixelDragThreshold` pixels from where it
// went down; a drag handled by another node than the one that took the press cancels that press
// (it gets its pointer-up then, and no click follows).
//
// A scroll (the mouse wheel, a touchpad) goes to the nearest scroll handler from the node under
// the pointer upwards. A key goes to the focused input field when there is one, else to the
// keyboard navigation (KeyboardNavigation: back, Tab focus, Enter, Ctrl+Q).
class EventSystem {
 public:
  explicit EventSystem(Engine& engine, bool installInHostEvents = true);
  ~EventSystem();
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // The live event system (the latest one made that still exists), or nullptr.
  static EventSystem* current();

  // Host input, applied at the next ProcessInput.
  void PointerDown(int pointerId, Vector2 screenPosition);
  void PointerMove(int pointerId, Vector2 screenPosition);
  void PointerUp(int pointerId, Vector2 screenPosition);
  // The press ends without click or drop (the system took the touch away).
  void PointerCancel(int pointerId);
  void KeyDown(std::string_view name);
  void KeyUp(std::string_view name);
  // Characters typed (UTF-8), for the focused input field.
  void TextInput(std::string_view utf8);
  // The wheel turned by `notches` with the pointer at a screen point (positive: towards the
  // user, showing later rows); a touchpad's fractions add up.
  void Scroll(Vector2 screenPosition, float notches);

  // Applies the queued input: per-frame key and pointer flags, then every event in order.
  void ProcessInput();

  // The top-most node hit at a screen point, or nullptr.
  Node* Raycast(Vector2 screenPosition);
  // The shown top nodes of both scenes in drawing order (bottom first); the list is rewritten by
  // the next call and by Raycast.
  const std::vector<Node*>& TopNodesInDrawOrder();
  // The keys that operate the widgets (the focus ring is drawn around keyboard().focused()).
  KeyboardNavigation& keyboard() { return keyboard_; }
  // The modifier keys held now.
  KeyModifiers modifiers() const;

  // The selected node (the focused input field, the last pressed selectable).
  Node* selected() const { return selected_.get(); }
  // Selects a node (nullptr: none), telling the old one it lost the selection and the new one it got it.
  void SetSelected(Node* node);

  // Fingers currently on the screen.
  static int touchCount();
  // A finger by index (0 .. touchCount() - 1).
  static Touch GetTouch(int index);
  // The key is held / went down during this frame / went up during this frame (names like "F12",
  // "Escape", "Left", "Right", "Return", "Backspace"; compared ignoring case; a press the keyboard
  // navigation used does not count as gone down).
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  // Whether two key names name the same key (case does not matter).
  static bool SameKey(std::string_view a, std::string_view b);
  // The primary pointer (id 0): where it is, whether it is held, pressed or released this frame.
  static Vector2 pointerPosition();
  static bool GetPointer();
  static bool GetPointerDown();
  static bool GetPointerUp();

  // Screen pixels a press must move before it becomes a drag.
  float pixelDragThreshold = 10;

 private:
  enum class InputKind { Down, Move, Up, Cancel, KeyDown, KeyUp, Text, Scroll };
  struct InputEvent {
    InputKind kind;
    int pointerId;
    Vector2 position;
    std::string text;
    float amount = 0;
  };
  struct Pointer {
    PointerEventData data;
    bool down = false;
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
    bool movedThisFrame = false;
    // The click handler of the previous press, for counting double clicks.
    Ref<Node> lastClick;
  };
  struct TopNode {
    int order;
    int index;
    Node* node;
  };

  Pointer& PointerFor(int id);
  const Pointer* FindPointer(int id) const;
  void HandleDown(Pointer& p, Vector2 position);
  void HandleMove(Pointer& p, Vector2 position);
  void HandleUp(Pointer& p, Vector2 position, bool cancelled);
  void HandleKey(const std::string& name, bool down);
  void HandleText(const std::string& text);
  void HandleScroll(Vector2 position, float notches);
  // The parent's transform as a scale and a translation (nothing turned above this node).
  struct Flat {
    float sx, sy, tx, ty;
  };
  bool WalkFlat(Node& node, const Flat& parent, const Rect& parentRect, Vector2 point, Node*& hit);
  bool Walk(Node& node, const Matrix4x4& parentWorld, const Rect& parentRect, Vector2 point, Node*& hit);

  Engine& engine_;
  std::shared_ptr<char> alive_;
  EventSystem* previous_ = nullptr;
  std::vector<InputEvent> queue_;
  std::vector<InputEvent> processing_;
  std::vector<Pointer> pointers_;
  std::vector<std::string> keysHeld_;
  std::vector<std::string> keysDown_;
  std::vector<std::string> keysUp_;
  std::vector<TopNode> tops_;
  std::vector<Node*> drawOrder_;
  Ref<Node> selected_;
  KeyboardNavigation keyboard_;
};

}  // namespace engine
