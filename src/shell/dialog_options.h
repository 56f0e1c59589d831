#pragma once
// The options of the dialog plugin's commands, read from the page's JSON, and the pure rules the
// native dialogs follow (filter patterns, default extensions).
//
//   plugin:dialog|open    {multiple, directory, title, defaultPath, filters: [{name, extensions}]}
//                         -> a path, a list of paths (multiple), or null when cancelled
//   plugin:dialog|save    {title, defaultPath, filters} -> a path or null
//   plugin:dialog|message {message, title, kind: "info"|"warning"|"error",
//                          buttons: "Ok"|"OkCancel"|"YesNo", okLabel, cancelLabel,
//                          confirm: true (short for buttons "OkCancel")}
//                         -> true for OK or Yes, false otherwise
// The options may also come wrapped as {options: {...}}.

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command.h"

namespace shell {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot; "*" for any file
};

struct OpenOptions {
  bool multiple = false;
  bool directory = false;
  std::string title;
  std::string default_path;
  std::vector<FileFilter> filters;
};

struct SaveOptions {
  std::string title;
  std::string default_path;
  std::vector<FileFilter> filters;
};

struct MessageOptions {
  enum class Kind { info, warning, error };
  enum class Buttons { ok, ok_cancel, yes_no };
  std::string message;
  std::string title;
  Kind kind = Kind::info;
  Buttons buttons = Buttons::ok;
  std::string ok_label;
  std::string cancel_label;
  bool asks() const { return buttons != Buttons::ok; }
};

std::expected<OpenOptions, std::string> parse_open_options(const Json& args);
std::expected<SaveOptions, std::string> parse_save_options(const Json& args);
std::expected<MessageOptions, std::string> parse_message_options(const Json& args);

// A glob that matches the extension in any letter case ("mp4" -> "*.[mM][pP]4"); "*" -> "*".
// Camera files often carry upper-case extensions, and the toolkit's patterns are case-sensitive.
std::string extension_pattern(std::string_view extension);

// `path` with ".<first extension>" added when its file name has no extension and the filter names
// a concrete one, as save dialogs on other systems do.
std::string with_default_extension(std::string path, const FileFilter* filter);

}  // namespace shell
