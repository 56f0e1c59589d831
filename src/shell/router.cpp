/*
 * Takes a posted message from JSON to the one handler meant for it. parse_command_message checks
 * the shape; route then tests the key and the page's origin before the name decides between a
 * granted plugin command and the host's handler. A failed test in route answers through the
 * responder and stops there. Handlers have to be registered before their commands arrive, or those
 * are answered as not found.
 */
#include "shell/router.h"

#include <exception>

#include "shell/acl.h"
#include "shell/startup_secrets.h"

namespace shell {
namespace {

// Runs a handler; a stray exception becomes the call's error answer instead of a lost promise.
template <class F>
bool guarded(const std::string& command, const Responder& respond, F&& call) {
  try {
    return call();
  } catch (const std::exception& error) {
    respond(std::unexpected("Command " + command + " failed: " + error.what()));
  } catch (...) {
    respond(std::unexpected("Command " + command + " failed"));
  }
  // True although the call failed: the error is already answered, and false would make route add a
  // not-found answer.
  return true;
}

}  // namespace

std::expected<CommandMessage, std::string> parse_command_message(const Json& posted) {
  if (!posted.is_object()) return std::unexpected("invalid command message");
  auto cmd = posted.find("cmd");
  if (cmd == posted.end() || !cmd->is_string() || cmd->get_ref<const std::string&>().empty())
    return std::unexpected("invalid command message");
  CommandMessage message{cmd->get<std::string>(), Json::object(), "", ""};
  // Absent or null args stay an empty object, so {"cmd":"x","args":null} gives the handler {}.
  if (auto args = posted.find("args"); args != posted.end() && !args->is_null()) message.args = *args;
  if (auto key = posted.find("key"); key != posted.end() && key->is_string()) message.key = key->get<std::string>();
  if (auto call = posted.find("call"); call != posted.end() && call->is_string()) message.call = call->get<std::string>();
  return message;
}

// The grants are only viewed, not copied; their array must outlive the router.
Router::Router(std::string key, std::string app_origin, std::span<const Grant> grants)
    : key_(std::move(key)), app_origin_(std::move(app_origin)), grants_(grants) {}

void Router::add_plugin(const Plugin& plugin) { plugins_[plugin.name] = plugin.handler; }

void Router::set_host_handler(CommandHandler handler) { host_ = std::move(handler); }

void Router::route(const Caller& caller, std::string_view origin, CommandMessage message, Responder respond) const {
  const std::string& name = message.command;
  if (!same_secret(message.key, key_)) {
    respond(std::unexpected("Command " + name + " refused: the bridge key is missing or wrong"));
    return;
  }
  // Only the program's own pages reach any command; a foreign page gets the same refusal as an
  // ungranted command.
  if (origin != app_origin_) {
    respond(std::unexpected(not_allowed_text(name)));
    return;
  }
  auto plugin_command = split_plugin_command(name);
  if (!plugin_command) {
    // A name with the prefix that does not split is refused here, so it never reaches the host
    // handler.
    if (name.starts_with("plugin:")) {
      respond(std::unexpected(not_allowed_text(name)));
      return;
    }
    bool handled = host_ && guarded(name, respond, [&] { return host_(name, std::move(message.args), respond); });
    if (!handled) respond(std::unexpected(not_found_text(name)));
    return;
  }
  if (!is_granted(grants_, caller.window_label, name)) {
    respond(std::unexpected(not_allowed_text(name)));
    return;
  }
  auto plugin = plugins_.find(plugin_command->plugin);
  // An unknown plugin and one registered without a handler both end as not found. The handler gets
  // a copy of respond, which leaves this one usable if the handler throws or returns false.
  bool handled = plugin != plugins_.end() && plugin->second && guarded(name, respond, [&] {
                   return plugin->second(caller, std::string(plugin_command->command), std::move(message.args), respond);
                 });
  if (!handled) respond(std::unexpected(not_found_text(name)));
}

}  // namespace shell
