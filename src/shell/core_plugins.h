#pragma once
// The shell's own facilities reached from the page: "app" (name, version, identifier of the
// program) and "event" (listen, unlisten).

#include <memory>

#include "shell/app_config.h"
#include "shell/event_hub.h"
#include "shell/plugin.h"

namespace shell {

Plugin app_plugin(const AppIdentity& identity);
Plugin event_plugin(std::shared_ptr<EventHub> hub);

}  // namespace shell
