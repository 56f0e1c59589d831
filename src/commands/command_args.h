#pragma once
// Taking a command's named arguments out of the JSON object the page sent, with the error texts
// the page sees: "invalid args `key` for command `name`: " and the reason.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command.h"

namespace tesselon {

std::expected<std::string, std::string> take_string(const Json& args, std::string_view command, std::string_view key);

std::expected<bool, std::string> take_bool(const Json& args, std::string_view command, std::string_view key);

// A string that the system takes whole: one holding NUL, where the system would see its end, is
// refused rather than silently cut short (a path to one file would name another).
std::expected<std::string, std::string> take_path(const Json& args, std::string_view command, std::string_view key);

// A list of strings, each of which the system takes whole (see take_path).
std::expected<std::vector<std::string>, std::string> take_argument_list(const Json& args, std::string_view command,
                                                                         std::string_view key);

std::expected<std::vector<std::string>, std::string> take_string_list(const Json& args, std::string_view command,
                                                                       std::string_view key);

}  // namespace tesselon
