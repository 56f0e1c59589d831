#pragma once
// What the loopback media server decides about one request, before it touches any file:
// only this machine, only GET and HEAD, only its own Host, only the app's origin, only with the
// per-start secret, and only paths inside the configured scope.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "shell/app_config.h"

namespace shell {

struct MediaServerRules {
  std::string secret;
  std::uint16_t port = 0;
  std::string app_origin;                         // the one origin that gets CORS headers
  LocalFileScope scope;
};

struct MediaRequestInfo {
  std::string_view method;
  std::string_view host;     // the Host header
  std::string_view origin;   // the Origin header; empty when absent
  std::string_view path;     // the request path, percent-decoded (the HTTP server decodes it)
  bool from_loopback = false;
};

struct MediaDecision {
  int status = 200;          // 200 means: serve `file`
  std::string file;
};

MediaDecision check_media_request(const MediaServerRules& rules, const MediaRequestInfo& request);

bool in_scope(const LocalFileScope& scope, std::string_view path);

// What the first bytes a client sent tell about its request, before it is given a connection
// slot: its request line starts with a method and "/<secret>/" (as the page sends it), it
// cannot, or too little has come to say.
enum class RequestStart { with_secret, refused, incomplete };
RequestStart check_request_start(std::string_view secret, std::string_view start);

// The URL prefix the page puts an encoded path after.
std::string media_base_url(const MediaServerRules& rules);


}  // namespace shell
