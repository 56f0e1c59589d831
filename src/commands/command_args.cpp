/*
 * Turns one named member of a JSON object into a typed value, or into an error text ready to send.
 * The takers all go through take, which finds the key and converts its value; some then check the
 * result further. The arguments are only read, so the same key can be taken again later.
 */
#include "commands/command_args.h"

#include "commands/utf8.h"
#include "platform/files.h"

namespace tesselon {
namespace {

std::string argument_error(std::string_view command, std::string_view key, std::string_view reason) {
  // The key goes first here, the reverse of this function's own order; both are string views, so
  // the compiler would not notice a swap.
  return invalid_args_text(key, command, reason);
}

// The JSON reader's own description, without its "[json.exception.type_error.302] " tag.
std::string_view reader_reason(const char* what) {
  std::string_view reason = what;
  if (reason.starts_with('[')) {
    const size_t close = reason.find("] ");
    if (close != std::string_view::npos) reason.remove_prefix(close + 2);
  }
  return reason;
}

template <typename Value>
std::expected<Value, std::string> take(const Json& args, std::string_view command, std::string_view key) {
  // Arguments that are not an object, such as null or a list, count as lacking the key.
  const auto found = args.is_object() ? args.find(key) : args.end();
  if (!args.is_object() || found == args.end()) {
    std::string reason = "command ";
    reason += command;
    reason += " missing required key ";
    reason += key;
    return std::unexpected(argument_error(command, key, reason));
  }
  try {
    // A key present with null is not missing: the conversion throws, and the error carries the
    // reader's reason.
    return found->template get<Value>();
  } catch (const Json::exception& error) {
    // The reason is a view into the exception's own text, so the error string must be built before
    // this handler ends.
    return std::unexpected(argument_error(command, key, reader_reason(error.what())));
  }
}

bool holds_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

constexpr std::string_view nul_reason = "the text holds the NUL character, which cannot be passed on";

}  // namespace

std::expected<std::string, std::string> take_string(const Json& args, std::string_view command, std::string_view key) {
  auto text = take<std::string>(args, command, key);
  if (text && holds_nul(*text)) return std::unexpected(argument_error(command, key, nul_reason));
  return text;
}

std::expected<std::string, std::string> take_path(const Json& args, std::string_view command, std::string_view key) {
  return take_string(args, command, key);
}

std::expected<std::string, std::string> take_plain_absolute_path(const Json& args, std::string_view command, std::string_view key) {
  auto path = take_path(args, command, key);
  // A failed take_path skips this check and its error is returned unchanged.
  if (path && !platform::is_plain_absolute_path(*path)) {
    return std::unexpected(argument_error(command, key, "not a plain absolute path: " + lossy_utf8(*path)));
  }
  return path;
}

std::expected<std::vector<std::string>, std::string> take_argument_list(const Json& args, std::string_view command,
                                                                         std::string_view key) {
  auto list = take<std::vector<std::string>>(args, command, key);
  if (!list) return list;
  // One bad item refuses the whole list, and the error names the key, not the item; an empty list
  // passes.
  for (const std::string& item : *list) {
    if (holds_nul(item)) return std::unexpected(argument_error(command, key, nul_reason));
  }
  return list;
}

std::expected<std::string, std::string> take_file_content(const Json& args, std::string_view command, std::string_view key) {
  return take<std::string>(args, command, key);
}

std::expected<bool, std::string> take_bool(const Json& args, std::string_view command, std::string_view key) {
  return take<bool>(args, command, key);
}

// Unlike take_argument_list, this lets items holding NUL through.
std::expected<std::vector<std::string>, std::string> take_string_list(const Json& args, std::string_view command,
                                                                       std::string_view key) {
  return take<std::vector<std::string>>(args, command, key);
}

}  // namespace tesselon
