#pragma once
// What the shell hands to command handlers, and what they hand back. Plain C++: the command
// core includes this without pulling in GTK or WebKit.

#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace shell {

using Json = nlohmann::json;

// A command's outcome: its JSON value, or the text the page's promise is rejected with.
using Answer = std::expected<Json, std::string>;

// Answers the page exactly once. Callable from any thread; the shell delivers on the main thread.
using Responder = std::function<void(Answer)>;

// Events from the host to every window's page.
class EventSink {
public:
  virtual ~EventSink() = default;
  virtual void emit(std::string_view event, const Json& payload) = 0;
};

// The handler for commands without a "plugin:" prefix. Returns false when it does not know the
// name; the shell then rejects the call with "Command <name> not found".
using CommandHandler = std::function<bool(std::string name, Json args, Responder respond)>;

}  // namespace shell
