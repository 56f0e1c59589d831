#pragma once
// The run-time permission check for commands from the page, and the glob matching it and the
// local-file scope use.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "shell/app_config.h"

namespace shell {

// "*" matches any run of characters except "/", "**" any run including "/", "?" one character
// other than "/". Everything else matches itself.
bool glob_match(std::string_view pattern, std::string_view text);

// Whether `command` (the full name as sent) is granted to the window `label`. Grants are sorted
// by command; each holds for the program's own pages only, so the caller checks the origin first.
bool is_granted(std::span<const Grant> grants, std::string_view label, std::string_view command);

// The error text a refused command fails with.
std::string not_allowed_text(std::string_view command);
std::string not_found_text(std::string_view command);

struct PluginCommand {
  std::string_view plugin;
  std::string_view command;
};

// "plugin:<plugin>|<command>" split in two; nothing for any other form.
std::optional<PluginCommand> split_plugin_command(std::string_view name);

}  // namespace shell
