#pragma once
// A plugin of the shell: a name, an optional set-up step, an optional page script and an optional
// command handler for its "plugin:<name>|<command>" commands.

#include <expected>
#include <functional>
#include <string>

#include "shell/app_config.h"
#include "commands/command.h"

typedef struct _GtkWindow GtkWindow;

namespace shell {

// Who sent a command: the window's label and native window (for dialogs placed over it).
struct Caller {
  std::string window_label;
  GtkWindow* window = nullptr;
};

// Returns false for a command the plugin does not have; the shell then answers "not found".
using PluginHandler = std::function<bool(const Caller& caller, std::string command, Json args, Responder respond)>;

using PluginSetup = std::function<std::expected<void, std::string>(const AppConfig& config)>;

struct Plugin {
  std::string name;
  PluginSetup setup;        // runs once before the first window opens
  std::string page_script;  // runs in the program's pages before their own scripts
  PluginHandler handler;
};

}  // namespace shell
