#pragma once
// Taking a command's named arguments out of the JSON object the page sent, with the error texts
// the page sees: "invalid args `key` for command `name`: " and the reason.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command.h"

namespace tesselon {

// A string that the system, the log or the page's events take whole (an id, an address): one
// holding NUL, where the system would see its end, is refused rather than silently cut short.
std::expected<std::string, std::string> take_string(const Json& args, std::string_view command, std::string_view key);

// The bytes of a file to write, which may hold NUL like any other byte.
std::expected<std::string, std::string> take_file_content(const Json& args, std::string_view command, std::string_view key);

std::expected<bool, std::string> take_bool(const Json& args, std::string_view command, std::string_view key);

// A path, taken as take_string takes a string (a path cut at a NUL would name another file).
std::expected<std::string, std::string> take_path(const Json& args, std::string_view command, std::string_view key);

// A path that is absolute and has no "." or ".." step, so that it names what it spells wherever
// the program runs: what the commands that read and write whole files take.
std::expected<std::string, std::string> take_plain_absolute_path(const Json& args, std::string_view command, std::string_view key);

// A list of strings, each of which the system takes whole (see take_path).
std::expected<std::vector<std::string>, std::string> take_argument_list(const Json& args, std::string_view command,
                                                                         std::string_view key);

std::expected<std::vector<std::string>, std::string> take_string_list(const Json& args, std::string_view command,
                                                                       std::string_view key);

}  // namespace tesselon
