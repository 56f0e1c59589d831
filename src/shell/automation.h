#pragma once
// WebDriver automation (WebKitWebDriver starts the program with --automation): the web context
// accepts an automation session, which drives the main window's own web view.

#include <functional>

#include <webkit2/webkit2.h>

#include "shell/app_config.h"

namespace shell {

// Must be called before any web view of `context` exists. `main_view` is asked when the session
// wants its browsing context.
void allow_automation(WebKitWebContext* context, const AppIdentity& identity,
                      std::function<WebKitWebView*()> main_view);

}  // namespace shell
