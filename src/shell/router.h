#pragma once
// The road of every command from the page, up to the code that answers it: the bridge key, the
// page's origin, the grant list, then a plugin or the host's command handler.

#include <map>
#include <memory>
#include <span>
#include <string>

#include "shell/app_config.h"
#include "commands/command.h"
#include "shell/plugin.h"

namespace shell {

// One message as the bridge script posts it: {cmd, args, key, call}.
struct CommandMessage {
  std::string command;
  Json args;
  std::string key;
  std::string call;  // the page's name for the call, for an answer given after the message handler
};

// Reads the posted JSON; an error text when it is not a command message.
std::expected<CommandMessage, std::string> parse_command_message(const Json& posted);

class Router {
public:
  Router(std::string key, std::string app_origin, std::span<const Grant> grants);

  void add_plugin(const Plugin& plugin);
  void set_host_handler(CommandHandler handler);

  // `origin` is the sending page's origin ("app://localhost" for the program's own pages).
  void route(const Caller& caller, std::string_view origin, CommandMessage message, Responder respond) const;

private:
  std::string key_;
  std::string app_origin_;
  std::span<const Grant> grants_;
  std::map<std::string, PluginHandler, std::less<>> plugins_;
  CommandHandler host_;
};

}  // namespace shell
