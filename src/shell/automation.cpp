/*
 * Lets a web context take automation sessions and gives them the program's name, version and main
 * view. The context's signal starts the chain: on_started describes the program to the new
 * session, then connects on_create_web_view, which calls main_view at each request instead of
 * keeping a view. One AutomationSite serves both handlers.
 */
#include "shell/automation.h"

#include <cstdio>
#include <string>

namespace shell {
namespace {

struct AutomationSite {
  AppIdentity identity;
  std::function<WebKitWebView*()> main_view;
};

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<AutomationSite*>(data)->main_view();
}

void on_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* site = static_cast<AutomationSite*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, site->identity.product_name.c_str());
  unsigned major = 0, minor = 0, micro = 0;
  // Parts that are absent stay 0: "2.5" is reported as 2.5.0.
  std::sscanf(site->identity.version.c_str(), "%u.%u.%u", &major, &minor, &micro);
  webkit_application_info_set_version(info, static_cast<guint64>(major), static_cast<guint64>(minor),
                                      static_cast<guint64>(micro));
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), site);
}

}  // namespace

void allow_automation(WebKitWebContext* context, const AppIdentity& identity,
                      std::function<WebKitWebView*()> main_view) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  // Owned by the context's signal connection, whose destroy notify deletes it; the session handler
  // borrows the same pointer.
  auto* site = new AutomationSite{identity, std::move(main_view)};
  g_signal_connect_data(context, "automation-started", G_CALLBACK(on_started), site,
                        [](gpointer p, GClosure*) { delete static_cast<AutomationSite*>(p); }, GConnectFlags(0));
}

}  // namespace shell
