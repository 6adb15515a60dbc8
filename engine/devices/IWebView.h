#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine {

// An in-app web view laid over the phone's screen: it shows a page from an address or from an
// HTML text, runs scripts in it and carries messages from the page's scripts back. Pages call
// `Doda.call(text)` to send a message. Links the user follows inside a page open in the system
// browser, never in the view. Every callback runs on the main thread, at a frame's start.
class IWebView {
 public:
  using TextCallback = std::function<void(const std::string&)>;
  struct Callbacks {
    // A message a page script sent with Doda.call.
    TextCallback onMessage;
    // A page that could not be loaded: the reason.
    TextCallback onError;
    // A page that finished loading: its address ("about:blank" for an HTML text).
    TextCallback onLoaded;
  };

  virtual ~IWebView() = default;
  // Sets the callbacks, whether the page's background shows what lies below, and the user
  // agent (empty: the engine's own).
  virtual void Init(Callbacks callbacks, bool transparent, const std::string& userAgent) = 0;
  // Loads a page from an address.
  virtual void LoadURL(const std::string& url) = 0;
  // Loads a page from an HTML text; relative links resolve against baseUrl (may be empty).
  virtual void LoadHTML(const std::string& html, const std::string& baseUrl) = 0;
  // Runs a script in the page on show.
  virtual void EvaluateJS(const std::string& script) = 0;
  // Shows or hides the view; it starts hidden. Hiding lets go of the page (a view may free its
  // web engine); the next showing loads the page again from its top.
  virtual void SetVisibility(bool visible) = 0;
  virtual bool visibility() const = 0;
  // Steps aside while the app shows something of its own over it for a while (the age gate):
  // the view is out of sight but keeps its page and the reader's place in it, and stepping
  // back shows it as it was. visibility() is unchanged; hiding ends stepping aside.
  virtual void StepAside(bool aside) = 0;
  // The view's distance from each edge of the phone's screen, in screen pixels.
  virtual void SetMargins(int left, int top, int right, int bottom) = 0;
};

// Makes web views: the device a host plugs in.
class IWebViews {
 public:
  virtual ~IWebViews() = default;
  // A new, hidden web view with no page.
  virtual std::unique_ptr<IWebView> Create() = 0;
};

}  // namespace engine
