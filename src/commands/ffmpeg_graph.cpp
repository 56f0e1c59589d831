#include "commands/ffmpeg_graph.h"

namespace tesselon {
namespace {

constexpr std::string_view whitespace = " \n\t\r";

bool is_space(char c) { return whitespace.find(c) != std::string_view::npos; }

void skip_spaces(std::string_view& text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
}

}  // namespace

std::string read_ffmpeg_token(std::string_view& text, std::string_view ends) {
  skip_spaces(text);
  std::string token;
  size_t kept = 0;  // the length that trailing blanks may not cut into
  while (!text.empty() && ends.find(text.front()) == std::string_view::npos) {
    const char c = text.front();
    text.remove_prefix(1);
    if (c == '\\' && !text.empty()) {
      token += text.front();
      text.remove_prefix(1);
      kept = token.size();
    } else if (c == '\'') {
      while (!text.empty() && text.front() != '\'') {
        token += text.front();
        text.remove_prefix(1);
      }
      if (!text.empty()) {
        text.remove_prefix(1);
        kept = token.size();
      }
    } else {
      token += c;
    }
  }
  while (token.size() > kept && is_space(token.back())) token.pop_back();
  return token;
}

namespace {

bool is_key_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '/' ||
         c == '.';
}

// "[label]" after "[label]"…, as FFmpeg reads the labels before and after a filter.
std::expected<void, std::string> skip_labels(std::string_view& text) {
  while (!text.empty() && text.front() == '[') {
    text.remove_prefix(1);
    const std::string label = read_ffmpeg_token(text, "]");
    if (label.empty() || text.empty() || text.front() != ']') return std::unexpected(std::string("a label is left open or empty"));
    text.remove_prefix(1);
    skip_spaces(text);
  }
  return {};
}

// A filter's option text as FFmpeg's filters parse it: values by place first, then "key=value"
// pairs, separated by ":".
std::expected<std::vector<GraphOption>, std::string> read_options(std::string_view text) {
  std::vector<GraphOption> options;
  bool keyed = false;
  size_t place = 0;
  while (!text.empty()) {
    std::string_view rest = text;
    skip_spaces(rest);
    std::string_view key_end = rest;
    while (!key_end.empty() && is_key_char(key_end.front())) key_end.remove_prefix(1);
    std::string key(rest.substr(0, rest.size() - key_end.size()));
    skip_spaces(key_end);
    GraphOption option;
    if (!key_end.empty() && key_end.front() == '=') {
      key_end.remove_prefix(1);
      text = key_end;
      option.key = std::move(key);
      keyed = true;
    } else if (keyed) {
      return std::unexpected("no option name near \"" + std::string(text.substr(0, 40)) + "\"");
    } else {
      option.by_place = true;
      option.place = place++;
    }
    option.value = read_ffmpeg_token(text, ":");
    if (!text.empty()) text.remove_prefix(1);
    options.push_back(std::move(option));
  }
  return options;
}

}  // namespace

std::expected<std::vector<GraphFilter>, std::string> read_filter_graph(std::string_view graph) {
  std::vector<GraphFilter> filters;
  std::string_view text = graph;
  for (;;) {
    skip_spaces(text);
    if (auto labels = skip_labels(text); !labels) return std::unexpected(labels.error());
    GraphFilter filter{.name = read_ffmpeg_token(text, "=,;["), .options = {}};
    if (filter.name.empty()) return std::unexpected(std::string("a filter has no name"));
    if (!text.empty() && text.front() == '=') {
      text.remove_prefix(1);
      auto options = read_options(read_ffmpeg_token(text, "[],;"));
      if (options) filter.options = std::move(*options);
      else filter.unreadable = std::move(options.error());
    }
    filters.push_back(std::move(filter));
    if (auto labels = skip_labels(text); !labels) return std::unexpected(labels.error());
    skip_spaces(text);
    if (text.empty()) return filters;
    const char next = text.front();
    text.remove_prefix(1);
    if (next != ',' && next != ';') return std::unexpected("text after the last filter: \"" + std::string(text.substr(0, 40)) + "\"");
  }
}

}  // namespace tesselon
