#pragma once
// File drops from other programs onto the web view, turned into the shell's drag events for that
// window's page. Drags that start inside the page stay the page's own.

#include <functional>
#include <string>

#include <webkit2/webkit2.h>

#include "commands/command.h"

namespace shell {

using EmitToWindow = std::function<void(const std::string& event, const Json& payload)>;

// Connects the drag signals of `view`; the connection lives as long as the view.
void connect_file_drops(WebKitWebView* view, EmitToWindow emit);

}  // namespace shell
