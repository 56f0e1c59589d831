/*
 * Turns the page's JSON into option structs and works out file patterns and default extensions for
 * the native dialogs. Each parser picks the object that holds the options, runs the field readers
 * through all(), and then reads filters or checks the named choices. A key that is missing or null
 * keeps the struct's default, a value of the wrong type gives an error text naming the key, and
 * unknown keys are passed over.
 */
#include "shell/dialog_options.h"

#include <cctype>

namespace shell {
namespace {

// Returns a reference into `args`, which must stay alive while it is used. With {"options":
// {"title": "A"}} the inner object is read and keys beside it are ignored; if "options" is not an
// object, the outer value is used. The result may still be no object at all, so the parsers test
// for that.
const Json& options_of(const Json& args) {
  if (args.is_object()) {
    auto wrapped = args.find("options");
    if (wrapped != args.end() && wrapped->is_object()) return *wrapped;
  }
  return args;
}

std::string invalid(std::string_view key, std::string_view expected) {
  return "invalid dialog options: `" + std::string(key) + "` must be " + std::string(expected);
}

// Writes `out` only when a boolean is there; otherwise the caller's default survives, both for an
// absent value and for an error.
std::expected<void, std::string> read_bool(const Json& o, const char* key, bool& out) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return {};
  if (!it->is_boolean()) return std::unexpected(invalid(key, "true or false"));
  out = it->get<bool>();
  return {};
}

std::expected<void, std::string> read_text(const Json& o, const char* key, std::string& out) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return {};
  if (!it->is_string()) return std::unexpected(invalid(key, "a text"));
  out = it->get<std::string>();
  return {};
}

// One bad entry refuses the whole list. A filter may lack a name, which then stays empty, but it
// must have an extensions array, though that array may be empty.
std::expected<std::vector<FileFilter>, std::string> read_filters(const Json& o) {
  std::vector<FileFilter> filters;
  auto it = o.find("filters");
  if (it == o.end() || it->is_null()) return filters;
  if (!it->is_array()) return std::unexpected(invalid("filters", "a list of {name, extensions}"));
  for (const auto& entry : *it) {
    if (!entry.is_object()) return std::unexpected(invalid("filters", "a list of {name, extensions}"));
    FileFilter filter;
    if (auto r = read_text(entry, "name", filter.name); !r) return std::unexpected(r.error());
    auto ext = entry.find("extensions");
    if (ext == entry.end() || !ext->is_array())
      return std::unexpected(invalid("filters", "a list of {name, extensions}"));
    for (const auto& e : *ext) {
      if (!e.is_string()) return std::unexpected(invalid("extensions", "a list of texts"));
      filter.extensions.push_back(e.get<std::string>());
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

// Joins the results of several readers into one. They have all run as arguments before this body
// starts, in an order the language leaves open, so each must write to a variable of its own. The
// fold stops copying once `result` holds an error, so the first failure in argument order is
// reported: if "multiple" and "title" are both wrong, the text names "multiple".
template <class... Steps>
std::expected<void, std::string> all(Steps&&... steps) {
  std::expected<void, std::string> result;
  ((result ? (void)(result = steps) : (void)0), ...);
  return result;
}

}  // namespace

std::expected<OpenOptions, std::string> parse_open_options(const Json& args) {
  const Json& o = options_of(args);
  if (!o.is_object()) return std::unexpected("invalid dialog options: expected an object");
  OpenOptions options;
  auto read = all(read_bool(o, "multiple", options.multiple), read_bool(o, "directory", options.directory),
                  read_text(o, "title", options.title), read_text(o, "defaultPath", options.default_path));
  if (!read) return std::unexpected(read.error());
  auto filters = read_filters(o);
  if (!filters) return std::unexpected(filters.error());
  options.filters = std::move(*filters);
  return options;
}

std::expected<SaveOptions, std::string> parse_save_options(const Json& args) {
  const Json& o = options_of(args);
  if (!o.is_object()) return std::unexpected("invalid dialog options: expected an object");
  SaveOptions options;
  auto read = all(read_text(o, "title", options.title), read_text(o, "defaultPath", options.default_path));
  if (!read) return std::unexpected(read.error());
  auto filters = read_filters(o);
  if (!filters) return std::unexpected(filters.error());
  options.filters = std::move(*filters);
  return options;
}

std::expected<MessageOptions, std::string> parse_message_options(const Json& args) {
  const Json& o = options_of(args);
  if (!o.is_object()) return std::unexpected("invalid dialog options: expected an object");
  MessageOptions options;
  // Read as text first and turned into enum values below, so that an unknown word can be refused
  // with the list of accepted ones.
  std::string kind = "info", buttons = "Ok";
  bool confirm = false;
  auto read = all(read_text(o, "message", options.message), read_text(o, "title", options.title),
                  read_text(o, "kind", kind), read_text(o, "buttons", buttons), read_bool(o, "confirm", confirm),
                  read_text(o, "okLabel", options.ok_label), read_text(o, "cancelLabel", options.cancel_label));
  if (!read) return std::unexpected(read.error());
  // `confirm` adds a cancel button only to the plain "Ok" form; together with "YesNo" it changes
  // nothing.
  if (confirm && buttons == "Ok") buttons = "OkCancel";
  if (kind == "info") options.kind = MessageOptions::Kind::info;
  else if (kind == "warning") options.kind = MessageOptions::Kind::warning;
  else if (kind == "error") options.kind = MessageOptions::Kind::error;
  else return std::unexpected(invalid("kind", "\"info\", \"warning\" or \"error\""));
  if (buttons == "Ok") options.buttons = MessageOptions::Buttons::ok;
  else if (buttons == "OkCancel") options.buttons = MessageOptions::Buttons::ok_cancel;
  else if (buttons == "YesNo") options.buttons = MessageOptions::Buttons::yes_no;
  else return std::unexpected(invalid("buttons", "\"Ok\", \"OkCancel\" or \"YesNo\""));
  return options;
}

std::string extension_pattern(std::string_view extension) {
  if (extension == "*") return "*";
  std::string pattern = "*.";
  // unsigned char because isalpha, tolower and toupper are undefined for negative values, which
  // plain char can hold for non-ASCII bytes.
  for (unsigned char c : extension) {
    if (std::isalpha(c)) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(c));
      pattern += static_cast<char>(std::toupper(c));
      pattern += ']';
    } else if (c == '[' || c == ']' || c == '*' || c == '?' || c == '\\') {
      // Brackets make a glob character stand for itself: "c*" becomes "*.[cC][*]".
      pattern += '[';
      pattern += static_cast<char>(c);
      pattern += ']';
    } else {
      pattern += static_cast<char>(c);
    }
  }
  return pattern;
}

// Works on the last path component alone. With the extensions "*" and "mp4", "/a.b/clip" becomes
// "/a.b/clip.mp4", since the dot in the folder does not count and "*" is skipped. "clip.mov" and
// ".clip" already hold a dot and stay as they are, and so does a path that ends in a slash.
std::string with_default_extension(std::string path, const FileFilter* filter) {
  if (!filter) return path;
  const std::string* first = nullptr;
  for (const auto& e : filter->extensions)
    if (!e.empty() && e != "*") {
      first = &e;
      break;
    }
  if (!first) return path;
  auto slash = path.find_last_of('/');
  std::string_view name = slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
  if (name.empty() || name.find('.') != std::string_view::npos) return path;
  return path + "." + *first;
}

}  // namespace shell
