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

RequestStart check_request_start(std::string_view secret, std::string_view start) {
  // A method is a few capital letters; which ones the server takes is decided once it has a slot.
  constexpr std::size_t longest_method = 16;
  std::size_t method = 0;
  while (method < start.size() && method < longest_method && start[method] >= 'A' && start[method] <= 'Z') ++method;
  if (method == start.size()) return method < longest_method ? RequestStart::incomplete : RequestStart::refused;
  if (method == 0) return RequestStart::refused;
  const std::string_view rest = start.substr(method);
  const std::size_t length = 2 + secret.size() + 1;  // " /<secret>/"
  if (rest.size() < length) {
    // The secret's first characters are not judged before all of it has come, so that a client
    // cannot learn it one character at a time.
    return std::string_view(" /").starts_with(rest.substr(0, 2)) ? RequestStart::incomplete : RequestStart::refused;
  }
  const bool given = rest.starts_with(" /") && same_secret(rest.substr(2, secret.size()), secret) && rest[length - 1] == '/';
  return given ? RequestStart::with_secret : RequestStart::refused;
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
