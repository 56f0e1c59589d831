#pragma once
// What the shell hands to command handlers, and what they hand back. Plain C++: the command
// core includes this without pulling in GTK or WebKit, and the shell without the command core.
// The command core owns these types; the shell takes them into its own namespace below.

#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tesselon {

// Keys keep the order they were set in: answers and event payloads read as the host writes them.
using Json = nlohmann::ordered_json;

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

// The text of a command called with a missing or wrong argument.
inline std::string invalid_args_text(std::string_view key, std::string_view command, std::string_view reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + std::string(reason);
}

// The handler for commands without a "plugin:" prefix. Returns false when it does not know the
// name; the shell then rejects the call with "Command <name> not found".
using CommandHandler = std::function<bool(std::string name, Json args, Responder respond)>;

}  // namespace tesselon

namespace shell {
using tesselon::Answer;
using tesselon::CommandHandler;
using tesselon::EventSink;
using tesselon::invalid_args_text;
using tesselon::Json;
using tesselon::Responder;
}  // namespace shell
