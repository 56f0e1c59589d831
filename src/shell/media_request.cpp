#include "shell/media_request.h"

#include "shell/acl.h"

namespace shell {
namespace {

bool same_secret(std::string_view given, std::string_view expected) {
  if (given.size() != expected.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < given.size(); ++i)
    difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
  return difference == 0;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '%') {
      if (i + 2 >= text.size()) return std::nullopt;
      int hi = hex_value(text[i + 1]);
      int lo = hex_value(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    if (c == '\0') return std::nullopt;
    out.push_back(c);
  }
  return out;
}

bool in_scope(const LocalFileScope& scope, std::string_view path) {
  for (auto pattern : scope.deny)
    if (glob_match(pattern, path)) return false;
  for (auto pattern : scope.allow)
    if (glob_match(pattern, path)) return true;
  return false;
}

std::string media_base_url(const MediaServerRules& rules) {
  return "http://127.0.0.1:" + std::to_string(rules.port) + "/" + rules.secret + "/";
}

MediaDecision check_media_request(const MediaServerRules& rules, const MediaRequestInfo& request) {
  if (!request.from_loopback) return {403};
  if (request.method != "GET" && request.method != "HEAD") return {405};
  if (request.host != "127.0.0.1:" + std::to_string(rules.port)) return {403};
  bool cors = false;
  if (!request.origin.empty()) {
    if (request.origin != rules.app_origin) return {403};
    cors = true;
  }
  // "/<secret>/<one encoded segment>"
  auto path = request.path;
  if (!path.starts_with('/')) return {404};
  path.remove_prefix(1);
  auto slash = path.find('/');
  if (slash == std::string_view::npos || !same_secret(path.substr(0, slash), rules.secret)) return {404};
  auto segment = path.substr(slash + 1);
  if (segment.empty() || segment.find('/') != std::string_view::npos) return {404};
  auto file = percent_decode(segment);
  if (!file || !file->starts_with('/')) return {404};
  if (!in_scope(rules.scope, *file)) return {403};
  return {200, std::move(*file), cors};
}

}  // namespace shell
