// doda-webview: the page helper of the desktop host's in-app web view. It shows one WebKitGTK
// view inside the host's X11 window and speaks to the host over its standard input and output,
// one JSON object a line (see devices/webview/README.md). It ends when its input closes.
#include <unistd.h>

#include <cstdio>
#include <string>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <nlohmann/json.hpp>
#include <X11/Xlib.h>

namespace {

// The bridge pages use to send messages: Doda.call(text).
constexpr const char* kBridgeScript =
    "window.Doda = { call: function (m) { window.webkit.messageHandlers.doda.postMessage(String(m)); } };";

// The state of the one view. GTK callbacks receive its address as their data, so it lives in main
// for as long as the main loop runs. window and view stay null until Init.
struct Helper {
  int out = -1;  // the protocol's output (standard output at start)
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  // The host's X11 window; with 0 the helper's window stays a top-level one.
  Window parent = 0;
  // The last rectangle asked for, relative to the parent window. It is kept because showing the
  // window applies it again.
  int x = 0, y = 0, w = 1, h = 1;
  bool shown = false;
  // Input after the last newline: the start of a command whose rest has not arrived yet.
  std::string buffer;
};

// Writes one event as a line, continuing after partial writes. When a write fails, the rest of the
// event is dropped and the caller is not told.
void Send(Helper& helper, const nlohmann::json& event) {
  std::string line = event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  const char* p = line.data();
  std::size_t left = line.size();
  while (left > 0) {
    ssize_t n = write(helper.out, p, left);
    if (n <= 0) return;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

// The widget has a GDK window only once it is realized, so this and XidOf may be used only after
// gtk_widget_realize in Init.
Display* XDisplayOf(Helper& helper) { return GDK_WINDOW_XDISPLAY(gtk_widget_get_window(helper.window)); }
Window XidOf(Helper& helper) { return GDK_WINDOW_XID(gtk_widget_get_window(helper.window)); }

// GTK is told the size so that it lays out the web view inside; the X call also sets the position,
// which counts from the parent window's corner once Init has reparented the window.
void Place(Helper& helper) {
  gtk_window_resize(GTK_WINDOW(helper.window), helper.w, helper.h);
  XMoveResizeWindow(XDisplayOf(helper), XidOf(helper), helper.x, helper.y, static_cast<unsigned>(helper.w),
                    static_cast<unsigned>(helper.h));
  // Xlib buffers requests; without the flush the move could wait until something else talks to the
  // X server.
  XFlush(XDisplayOf(helper));
}

void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  // Can be null, and a JSON string cannot be built from a null pointer, hence the empty string
  // below.
  const char* uri = webkit_web_view_get_uri(view);
  Send(*static_cast<Helper*>(data), {{"ev", "loaded"}, {"url", uri ? uri : ""}});
}

gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
  std::string text = error && error->message ? error->message : "load failed";
  if (uri) text += std::string(" (") + uri + ")";
  Send(*static_cast<Helper*>(data), {{"ev", "error"}, {"text", text}});
  // FALSE leaves the signal unhandled, so WebKit goes on to show its own error page.
  return FALSE;
}

void OnScriptMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  // Any script value is turned into text here, so a page that posts to the handler without the
  // bridge also yields a string. The text is allocated for the caller and freed after Send has
  // copied it.
  gchar* text = jsc_value_to_string(value);
  Send(*static_cast<Helper*>(data), {{"ev", "message"}, {"text", text ? text : ""}});
  g_free(text);
}

// Pages the user opens from a link go to the system browser: the view only shows what the
// host loads into it.
gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
  // Other decisions, such as those on responses, keep WebKit's default handling.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  // Besides clicked links this catches requests for a new window and navigations a script starts
  // from a user's gesture. Loads commanded by the host match none of these and go ahead in the
  // view.
  bool link = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ||
              webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED ||
              webkit_navigation_action_is_user_gesture(action);
  if (!link) return FALSE;
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A missing address becomes an empty one, which matches no prefix below: the navigation is
  // cancelled and nothing is sent.
  std::string address = uri ? uri : "";
  // A jump within the page (its own "#" links) stays in the view.
  if (address.starts_with("about:blank")) return FALSE;
  webkit_policy_decision_ignore(decision);
  // Only web and mail addresses go to the browser; anything else a page asks for is dropped.
  if (address.starts_with("https://") || address.starts_with("http://") || address.starts_with("mailto:")) {
    Send(*static_cast<Helper*>(data), {{"ev", "open"}, {"url", address}});
  }
  // TRUE says the decision has been made, which keeps WebKit's default handler from deciding
  // again.
  return TRUE;
}

// Builds the view, its message bridge and its window, and puts the window into the host's without
// showing it. A second init is ignored, so the first one's settings last for the life of the
// process.
void Init(Helper& helper, const nlohmann::json& cmd) {
  if (helper.view) return;
  // The unsigned 64-bit default also sets the type that is read, so a large window id is not cut
  // down to an int.
  helper.parent = static_cast<Window>(cmd.value("parent", 0ull));
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // This name has to match both messageHandlers.doda in the bridge script and the detail after ::
  // in the signal name below.
  webkit_user_content_manager_register_script_message_handler(content, "doda");
  g_signal_connect(content, "script-message-received::doda", G_CALLBACK(OnScriptMessage), &helper);
  // Injected at document start so that Doda.call exists before the page's own scripts run, in
  // inner frames too.
  WebKitUserScript* bridge = webkit_user_script_new(kBridgeScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, bridge);
  webkit_user_script_unref(bridge);
  // Ephemeral: no cookies, storage or history are kept between uses.
  WebKitWebContext* context = webkit_web_context_new_ephemeral();
  // Both properties can be set only during construction, so the context and the content manager
  // have to be complete objects by now.
  helper.view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  // The view holds its own references to both; these calls give up the ones from creation.
  g_object_unref(context);
  g_object_unref(content);
  std::string agent = cmd.value("userAgent", std::string());
  if (!agent.empty()) webkit_settings_set_user_agent(webkit_web_view_get_settings(helper.view), agent.c_str());
  if (cmd.value("transparent", false)) {
    GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(helper.view, &clear);
  }
  g_signal_connect(helper.view, "load-changed", G_CALLBACK(OnLoadChanged), &helper);
  g_signal_connect(helper.view, "load-failed", G_CALLBACK(OnLoadFailed), &helper);
  g_signal_connect(helper.view, "decide-policy", G_CALLBACK(OnDecidePolicy), &helper);

  helper.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(helper.window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(helper.window), helper.w, helper.h);
  gtk_container_add(GTK_CONTAINER(helper.window), GTK_WIDGET(helper.view));
  // Creates the X window without mapping it. Reparenting needs its id, and doing that before the
  // window is shown keeps it from appearing first as a separate window on the desktop.
  gtk_widget_realize(helper.window);
  if (helper.parent) {
    XReparentWindow(XDisplayOf(helper), XidOf(helper), helper.parent, helper.x, helper.y);
    XFlush(XDisplayOf(helper));
  }
}

// Runs one command. Until init has built the view every other command is dropped, so the host must
// send init first. Unknown commands are ignored.
void Handle(Helper& helper, const nlohmann::json& cmd) {
  std::string op = cmd.value("op", std::string());
  if (op == "init") {
    Init(helper, cmd);
    return;
  }
  if (!helper.view) return;
  if (op == "place") {
    helper.x = cmd.value("x", 0);
    helper.y = cmd.value("y", 0);
    helper.w = std::max(1, cmd.value("w", 1));
    helper.h = std::max(1, cmd.value("h", 1));
    Place(helper);
  } else if (op == "show") {
    helper.shown = true;
    gtk_widget_show_all(helper.window);
    // Applied again after the window is mapped, so the rectangle holds even if showing it made GTK
    // set a geometry of its own.
    Place(helper);
  } else if (op == "hide") {
    helper.shown = false;
    gtk_widget_hide(helper.window);
  } else if (op == "html") {
    // An empty base is passed as null, which gives the page the address about:blank;
    // OnDecidePolicy relies on this to recognize jumps within the page.
    std::string base = cmd.value("base", std::string());
    webkit_web_view_load_html(helper.view, cmd.value("html", std::string()).c_str(), base.empty() ? nullptr : base.c_str());
  } else if (op == "url") {
    webkit_web_view_load_uri(helper.view, cmd.value("url", std::string()).c_str());
  } else if (op == "eval") {
    // The length -1 means the script ends at its null character. With no callback given, its
    // result is not reported.
    webkit_web_view_evaluate_javascript(helper.view, cmd.value("script", std::string()).c_str(), -1, nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  } else if (op == "quit") {
    gtk_main_quit();
  }
}

// Runs when input arrives or the connection ends. One read may bring several commands or part of
// one, so bytes gather in the buffer and only complete lines are handled. Returning FALSE removes
// the watch.
gboolean OnInput(GIOChannel* channel, GIOCondition condition, gpointer data) {
  Helper& helper = *static_cast<Helper*>(data);
  // Tested before the hang-up case, so commands sent just before the host closed the connection
  // are still carried out.
  if (condition & G_IO_IN) {
    char chunk[65536];
    gsize got = 0;
    GIOStatus status = g_io_channel_read_chars(channel, chunk, sizeof chunk, &got, nullptr);
    helper.buffer.append(chunk, got);
    std::size_t end;
    while ((end = helper.buffer.find('\n')) != std::string::npos) {
      std::string line = helper.buffer.substr(0, end);
      helper.buffer.erase(0, end + 1);
      nlohmann::json cmd = nlohmann::json::parse(line, nullptr, false);
      if (cmd.is_object()) {
        Handle(helper, cmd);
      } else {
        std::fprintf(stderr, "doda-webview: not a command: %s\n", line.c_str());
      }
    }
    if (status == G_IO_STATUS_EOF || status == G_IO_STATUS_ERROR) {
      gtk_main_quit();
      return FALSE;
    }
    return TRUE;
  }
  // Reached when the watch reports a hang-up or an error with nothing left to read: the host has
  // closed its end.
  gtk_main_quit();
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  Helper helper;
  // The protocol keeps the real output; anything the libraries print goes to the error stream.
  helper.out = dup(STDOUT_FILENO);
  // Has to follow the dup above, which saved the real output; in the other order the protocol's
  // descriptor would be lost.
  dup2(STDERR_FILENO, STDOUT_FILENO);
  // Has to come before GTK is initialized. The X window ids and reparenting used here exist only
  // on the X11 backend.
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "doda-webview: cannot open the X display\n");
    return 1;
  }
  GIOChannel* input = g_io_channel_unix_new(STDIN_FILENO);
  // A null encoding passes raw bytes, so a character split between two reads is no error. GLib
  // also requires it before buffering can be turned off, which fixes the order of these two calls.
  g_io_channel_set_encoding(input, nullptr, nullptr);
  g_io_channel_set_buffered(input, FALSE);
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnInput, &helper);
  // Sent once GTK is up and the input is watched. The host's Poll has no case for it and passes
  // over it.
  Send(helper, {{"ev", "ready"}});
  gtk_main();
  g_io_channel_unref(input);
  // Null if no init ever came. Destroying the window also destroys the view inside it, while the
  // state its callbacks point to still exists.
  if (helper.window) gtk_widget_destroy(helper.window);
  return 0;
}
