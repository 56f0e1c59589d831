/*
 * Builds a GTK window around a WebKit view and connects the page to the rest of the shell.
 * Messages from the page enter at on_message, are parsed and go to the router with a responder;
 * events travel the other way, as scripts the hub runs in the view. The constructor wires
 * everything but neither loads nor shows anything: load_start_page and show do that. The window
 * ends either through its "destroy" signal or through the destructor, and destroyed_ keeps the
 * second from repeating the clean-up of the first.
 */
#include "shell/web_window.h"

#include <gtk/gtk.h>

#include <cstdio>

#include "shell/bridge_script.h"
#include "shell/file_drop.h"
#include "shell/jsc_json.h"
#include "platform/glib_handles.h"
#include "shell/navigation.h"
#include "shell/webkit_reply.h"

namespace shell {

using namespace glib;
namespace {

GObjectPtr<WebKitSettings> make_settings(bool automation) {
  auto settings = adopt(webkit_settings_new());
#ifndef NDEBUG
  webkit_settings_set_enable_developer_extras(settings.get(), TRUE);
#endif
  // The preview starts playback from the page's own controls; no extra gesture is needed.
  webkit_settings_set_media_playback_requires_user_gesture(settings.get(), FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
  // Page console output in test logs.
  webkit_settings_set_enable_write_console_messages_to_stdout(settings.get(), automation);
  return settings;
}

GObjectPtr<WebKitUserContentManager> make_content(const std::vector<std::string>& scripts) {
  auto content = adopt(webkit_user_content_manager_new());
  const std::string allow = std::string(kAppOrigin) + "/*";
  const gchar* allow_list[] = {allow.c_str(), nullptr};
  for (const auto& source : scripts) {
    // Injected at document start, so the scripts run before the page's own, and in the top frame
    // only: embedded frames do not get them. The allow list limits them to pages of the program's
    // origin.
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
    webkit_user_content_manager_add_script(content.get(), script);
    // The content manager holds its own reference to the script.
    webkit_user_script_unref(script);
  }
  // The null world name registers the handler in the page's normal script world, where the scripts
  // added above run too.
  webkit_user_content_manager_register_script_message_handler_with_reply(
      content.get(), std::string(kMessageHandlerName).c_str(), nullptr);
  return content;
}

}  // namespace

// Settings and services are copied, but the router and the event hub are plain pointers inside
// them. Both must outlive this window, because the callbacks use them and the destructor calls the
// hub.
WebWindow::WebWindow(const WindowSettings& settings, const WindowServices& services, std::function<void()> on_closed)
    : settings_(settings), services_(services), on_closed_(std::move(on_closed)) {
  auto content = make_content(services_.page_scripts);
  auto web_settings = make_settings(services_.automation);
  // The preview starts the next clip's sound from its frame loop, long after the last click; the
  // default policy (autoplay without sound) would refuse it.
  auto policies = adopt(webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));
  // The context, content manager, website policies and automation flag can only be given while the
  // view is constructed, hence g_object_new with properties. The view takes its own references, so
  // the local handles may go at the end of the constructor.
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", services_.context, "user-content-manager",
                                       content.get(), "settings", web_settings.get(), "website-policies",
                                       policies.get(), "is-controlled-by-automation", gboolean(services_.automation),
                                       nullptr));

  // The part after "::" must equal the name registered in make_content, or the signal never
  // arrives here. The handler sits on the content manager, not the view, so both ways of ending
  // the window disconnect it separately.
  g_signal_connect(content.get(), ("script-message-with-reply-received::" + std::string(kMessageHandlerName)).c_str(),
                   G_CALLBACK(on_message), this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
  // No second window: window.open and target=_blank get nothing.
  g_signal_connect(view_, "create", G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction*, gpointer) -> GtkWidget* {
                     return nullptr;
                   }),
                   nullptr);
  // Closing from the page or the automation session closes the window.
  g_signal_connect(view_, "close", G_CALLBACK(+[](WebKitWebView*, gpointer self) {
                     auto* window = static_cast<WebWindow*>(self);
                     // Destroying the widget runs the "destroy" handler below, which does the
                     // clean-up and reports the closing.
                     if (!window->destroyed_) gtk_widget_destroy(window->window_);
                   }),
                   this);
  if (settings_.file_drop) {
    // Captures the hub and a copy of the label rather than this, so the callback does not depend
    // on the window object's lifetime.
    connect_file_drops(view_, [events = services_.events, label = settings_.label](const std::string& event,
                                                                                   const Json& payload) {
      events->emit_to(label, event, payload);
    });
  }

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  auto* window = GTK_WINDOW(window_);
  gtk_window_set_title(window, settings_.title.c_str());
  gtk_window_set_default_size(window, settings_.width, settings_.height);
  gtk_window_set_resizable(window, settings_.resizable);
  gtk_window_set_position(window, settings_.centered ? GTK_WIN_POS_CENTER : GTK_WIN_POS_NONE);
  // One limit is enough to set the hint; the other side then gets 0. A minimum width of 800 alone
  // gives 800 by 0.
  if (settings_.min_width || settings_.min_height) {
    GdkGeometry limits{};
    limits.min_width = settings_.min_width.value_or(0);
    limits.min_height = settings_.min_height.value_or(0);
    gtk_window_set_geometry_hints(window, nullptr, &limits, GDK_HINT_MIN_SIZE);
  }
  if (services_.icons) gtk_window_set_icon_list(window, services_.icons);
  // The container takes over the new view's floating reference. From here view_ is valid only as
  // long as the window keeps its child.
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     auto* w = static_cast<WebWindow*>(self);
                     // Set first, so that the destructor does nothing more with widgets that are
                     // going away. The view is still in place while this handler runs, which the
                     // disconnecting below relies on.
                     w->destroyed_ = true;
                     // The view may outlive this object a little; nothing of it may call back here.
                     g_signal_handlers_disconnect_by_data(w->view_, w);
                     g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(w->view_), w);
                     w->services_.events->detach_window(w->settings_.label);
                     // Called last, when the hub no longer knows the window and no signal leads
                     // back here.
                     if (w->on_closed_) w->on_closed_();
                   }),
                   this);

  // The raw view pointer is good until detach_window, which both endings call before the view is
  // destroyed.
  services_.events->attach_window(settings_.label, [view = view_](const std::string& script) {
    // No completion callback is given, so a script's result or error is not reported back.
    webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
  });
}

WebWindow::~WebWindow() {
  // The "destroy" handler has already cleaned up, and view_ may point to a freed widget.
  if (destroyed_) return;
  // Disconnected before the widget is destroyed below, so the "destroy" handler does not run and
  // on_closed_ is not called when the owner deletes the window.
  g_signal_handlers_disconnect_by_data(window_, this);
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(webkit_web_view_get_user_content_manager(view_), this);
  services_.events->detach_window(settings_.label);
  gtk_widget_destroy(window_);
}

void WebWindow::load_start_page() { webkit_web_view_load_uri(view_, app_url(settings_.start_page).c_str()); }

// Shows the children too; the view was never shown by itself.
void WebWindow::show() { gtk_widget_show_all(window_); }

gboolean WebWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // FALSE leaves the decision to WebKit's default handling; TRUE means it was settled here.
  // Response checks are therefore left to WebKit.
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // A request without an address counts as refused.
  if (uri && is_allowed_navigation(uri)) return FALSE;
  std::fprintf(stderr, "tesselon: refused to show %s\n", uri ? uri : "(no address)");
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

gboolean WebWindow::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                               gpointer self) {
  auto* window = static_cast<WebWindow*>(self);
  // Nothing of the message (its value, its context, the reply object) is kept past this call: see
  // webkit_reply.h.
  const ReplyLoan loan(reply, value ? jsc_value_get_context(value) : nullptr);
  auto posted = json_of(value);
  if (!posted) {
    // No responder exists yet, so errors up to the parsing are answered directly on the reply
    // object.
    webkit_script_message_reply_return_error_message(reply, ("Command not sent: " + posted.error()).c_str());
    return TRUE;
  }
  auto message = parse_command_message(*posted);
  if (!message) {
    webkit_script_message_reply_return_error_message(reply, message.error().c_str());
    return TRUE;
  }
  // The address comes from the view, not from the message, so the page cannot name its own origin.
  // Before any page is loaded it may be null and is then treated as empty text.
  const char* uri = webkit_web_view_get_uri(window->view_);
  Caller caller{window->settings_.label, GTK_WINDOW(window->window_)};
  auto sink = std::make_unique<WebKitReplySink>(loan.lent(), window->services_.events->page_of(window->settings_.label),
                                                message->call);
  // Copied beforehand because the order in which the arguments below are evaluated is not fixed:
  // the message could be moved from before its command is read.
  std::string command = message->command;
  window->services_.router->route(caller, origin_of(uri ? uri : ""), std::move(*message),
                                  make_responder(std::move(sink), std::move(command)));
  return TRUE;
}

void WebWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  // A new page starts without listeners; the old page's would never be called again.
  if (event == WEBKIT_LOAD_COMMITTED) {
    auto* window = static_cast<WebWindow*>(self);
    window->services_.events->registry().clear(window->settings_.label);
  }
}

void WebWindow::on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, gpointer self) {
  // Ended on request through the API, not a crash, so nothing is reloaded.
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  // The page's process crashed or ran out of memory: show the program again rather than a blank
  // window, but not in a loop when the page cannot start at all.
  auto* window = static_cast<WebWindow*>(self);
  const gint64 now = g_get_monotonic_time();
  // Zero means no reload so far. After a reload at 100 s, a crash at 105 s leaves the window as it
  // is, while one at 110 s reloads again.
  const bool recently = window->last_crash_reload_ != 0 && now - window->last_crash_reload_ < 10 * G_USEC_PER_SEC;
  std::fprintf(stderr, "tesselon: the page's process ended unexpectedly%s\n", recently ? "" : "; reloading");
  if (recently) return;
  // Only reloads are recorded; a crash that was not followed by one does not extend the ten
  // seconds.
  window->last_crash_reload_ = now;
  webkit_web_view_reload(view);
}

}  // namespace shell
