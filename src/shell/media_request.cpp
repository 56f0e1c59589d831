#include "shell/media_request.h"

#include "shell/acl.h"
#include "shell/startup_secrets.h"

namespace shell {
namespace {

bool has_dot_segment(std::string_view path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    auto end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    auto segment = path.substr(start, end - start);
    if (segment == "." || segment == "..") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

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
  // Every answer allows the app's origin, whether or not the request named it: a picture first
  // fetched without CORS (a thumbnail, a cached answer reused) must still be readable by the
  // page when it is drawn into a canvas.
  if (!request.origin.empty() && request.origin != rules.app_origin) return {403};
  // "/<secret>" then the file's absolute path: the page sends it as one encoded segment, which
  // arrives here decoded.
  auto path = request.path;
  if (!path.starts_with('/')) return {404};
  path.remove_prefix(1);
  auto slash = path.find('/');
  if (slash == std::string_view::npos || !same_secret(path.substr(0, slash), rules.secret)) return {404};
  std::string file(path.substr(slash + 1));
  if (!file.starts_with('/') || has_dot_segment(file) || file.find('\0') != std::string::npos) return {404};
  if (!in_scope(rules.scope, file)) return {403};
  return {200, std::move(file)};
}

}  // namespace shell
