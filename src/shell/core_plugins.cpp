/*
 * Builds two plugins whose handlers answer page commands at once, within the call. The app handler
 * replies from its own copy of the identity, while the event handler checks the arguments and then
 * changes the hub's listener registry under the calling window's label. A handler returns false
 * for a command it does not know and leaves respond uncalled; a known command with bad arguments
 * is answered with an error and returns true.
 */
#include "shell/core_plugins.h"

namespace shell {
namespace {

const auto invalid_args = invalid_args_text;

// The {event, <id key>} pair of listen and unlisten.
std::expected<std::pair<std::string, std::uint64_t>, std::string> event_and_id(const Json& args,
                                                                               std::string_view command,
                                                                               const char* id_key) {
  // The contains tests must come before each args[...]: on a const Json, operator[] with a missing
  // key is undefined behaviour.
  if (!args.is_object() || !args.contains("event"))
    return std::unexpected(invalid_args("event", command, "missing required key event"));
  const Json& event = args["event"];
  if (!event.is_string() || !is_valid_event_name(event.get_ref<const std::string&>()))
    return std::unexpected(invalid_args("event", command,
                                        "event names are letters, digits and the characters - / : _"));
  if (!args.contains(id_key))
    return std::unexpected(invalid_args(id_key, command, std::string("missing required key ") + id_key));
  const Json& id = args[id_key];
  // Takes 0 up to the largest signed 64-bit value: a larger unsigned number turns negative in the
  // conversion and is refused, as is 2.0, which JSON stores as a float.
  if (!id.is_number_integer() || id.get<std::int64_t>() < 0)
    return std::unexpected(invalid_args(id_key, command, "expected a whole number"));
  return std::pair{event.get<std::string>(), id.get<std::uint64_t>()};
}

}  // namespace

Plugin app_plugin(const AppIdentity& identity) {
  Plugin plugin;
  plugin.name = "app";
  plugin.handler = [identity](const Caller&, std::string command, Json, Responder respond) {
    if (command == "name") respond(Json(identity.product_name));
    else if (command == "version") respond(Json(identity.version));
    else if (command == "identifier") respond(Json(identity.identifier));
    else return false;
    return true;
  };
  return plugin;
}

Plugin event_plugin(std::shared_ptr<EventHub> hub) {
  Plugin plugin;
  plugin.name = "event";
  plugin.handler = [hub](const Caller& caller, std::string command, Json args, Responder respond) {
    if (command == "listen") {
      auto listener = event_and_id(args, command, "handler");
      if (!listener) return respond(std::unexpected(listener.error())), true;
      // Registered before the answer goes out, so the listener is in place when the page's listen
      // promise resolves.
      hub->registry().add(caller.window_label, listener->first, listener->second);
      respond(Json(listener->second));
      return true;
    }
    if (command == "unlisten") {
      auto listener = event_and_id(args, command, "eventId");
      if (!listener) return respond(std::unexpected(listener.error())), true;
      hub->registry().remove(caller.window_label, listener->first, listener->second);
      respond(Json(nullptr));
      return true;
    }
    return false;
  };
  return plugin;
}

}  // namespace shell
