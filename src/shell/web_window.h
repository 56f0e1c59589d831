#pragma once
// One top-level window with its web view: size limits, icon, the page scripts, the command
// channel into the router, the file-drop events, and the rule that it only ever shows the
// program's own pages.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <webkit2/webkit2.h>

#include "platform/glib_handles.h"

#include "shell/app_config.h"
#include "shell/event_hub.h"
#include "shell/router.h"

namespace shell {

struct WindowServices {
  WebKitWebContext* context = nullptr;
  const Router* router = nullptr;
  EventHub* events = nullptr;
  std::vector<std::string> page_scripts;  // bridge first, then the plugins'
  GList* icons = nullptr;                 // GdkPixbuf list, borrowed
  bool automation = false;
};

class WebWindow {
public:
  // `on_closed` runs once when the window has been closed by the user or the automation session.
  WebWindow(const WindowSettings& settings, const WindowServices& services, std::function<void()> on_closed);
  ~WebWindow();
  WebWindow(const WebWindow&) = delete;
  WebWindow& operator=(const WebWindow&) = delete;

  void load_start_page();
  void show();
  WebKitWebView* view() const { return view_; }
  const std::string& label() const { return settings_.label; }

private:
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
  static gboolean on_message(WebKitUserContentManager*, JSCValue*, WebKitScriptMessageReply*, gpointer);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent, gpointer);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer);

  WindowSettings settings_;
  WindowServices services_;
  std::function<void()> on_closed_;
  GtkWidget* window_ = nullptr;   // owned by the toolkit's toplevel list until destroyed
  WebKitWebView* view_ = nullptr; // child of window_
  bool destroyed_ = false;
  gint64 last_crash_reload_ = 0;  // monotonic microseconds
};

}  // namespace shell
