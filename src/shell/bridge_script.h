#pragma once
// The scripts the shell puts into the program's pages: the bridge object `window.__TESSELON__`,
// the calls that deliver events to its listeners and the calls that deliver late answers.
//
// Page contract:
//   __TESSELON__.invoke(command, args)  -> Promise of the answer; rejects with an Error whose
//                                          message is the error text.
//   __TESSELON__.listen(event, handler) -> Promise of an unlisten function (which returns a
//                                          Promise); handler receives {event, id, payload}.
//   __TESSELON__.mediaBase              -> "http://127.0.0.1:<port>/<secret>/"; a local file's
//                                          URL is mediaBase + encodeURIComponent(path).
// The bridge key stays inside the script's closure.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "commands/command.h"

namespace shell {

inline constexpr std::string_view kMessageHandlerName = "tesselon";

std::string bridge_script(std::string_view key, std::string_view media_base);

std::string event_dispatch_script(std::string_view event, std::span<const std::uint64_t> listeners,
                                  const Json& payload);

// Settles the page's call named `call` (as the bridge script posted it) with the answer.
std::string answer_script(std::string_view call, const Answer& answer);

// JSON text safe to place in a script (invalid UTF-8 replaced rather than thrown on).
std::string script_literal(const Json& value);

}  // namespace shell
