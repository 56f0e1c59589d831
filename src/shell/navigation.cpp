/*
 * Reduces a URL to its origin to decide whether the window may go there, and builds the URLs of
 * the program's own pages.
 */
#include "shell/navigation.h"

#include <glib.h>

#include <algorithm>
#include <cctype>

namespace shell {

std::string origin_of(std::string_view url) {
  GUri* uri = g_uri_parse(std::string(url).c_str(), G_URI_FLAGS_NONE, nullptr);
  // An unparsable URL gives an empty origin, which never equals kAppOrigin and is therefore
  // refused.
  if (!uri) return {};
  std::string origin;
  const char* scheme = g_uri_get_scheme(uri);
  const char* host = g_uri_get_host(uri);
  if (scheme && host && *host) {
    origin = std::string(scheme) + "://" + host;
    // The port is -1 when the URL names none.
    if (int port = g_uri_get_port(uri); port > 0) origin += ":" + std::to_string(port);
    std::transform(origin.begin(), origin.end(), origin.begin(), [](unsigned char c) { return std::tolower(c); });
  }
  g_uri_unref(uri);
  return origin;
}

bool is_allowed_navigation(std::string_view url) {
  if (url == "about:blank") return true;
  return origin_of(url) == kAppOrigin;
}

std::string app_url(std::string_view page) {
  while (page.starts_with('/')) page.remove_prefix(1);
  return std::string(kAppOrigin) + "/" + std::string(page);
}

}  // namespace shell
