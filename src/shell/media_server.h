#pragma once
// The loopback HTTP server through which the page's media elements read local files with byte
// ranges (the web view cannot play media from a custom scheme). It runs on a thread of its own,
// so reading from disk never holds up the window.

#include <chrono>
#include <expected>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "shell/app_config.h"

namespace shell {

// What one client may hold of the server. Any program on this machine can connect, secret or
// not. A new connection gets no slot until the start of its request line shows the secret: one
// that shows another is answered 404 and closed at once, one that shows nothing within
// `secret_timeout` is closed, and while `max_unchecked` wait the oldest is dropped, so that other
// programs cannot crowd out the page. Connections with slots are few and must not sit idle: each
// must send a complete request within the time-out of being given its slot or of its previous
// answer, or it is closed; checked connections wait for a free slot in the order they came.
struct MediaServerLimits {
  unsigned max_connections = 32;
  std::chrono::milliseconds request_timeout = std::chrono::seconds(15);
  unsigned max_unchecked = 128;
  std::chrono::milliseconds secret_timeout = std::chrono::seconds(2);
};

class MediaServer {
public:
  // Listens on 127.0.0.1 on a free port, with a fresh secret in every URL.
  static std::expected<std::unique_ptr<MediaServer>, std::string> start(
      std::string app_origin, LocalFileScope scope, MediaServerLimits limits = {});

  // "http://127.0.0.1:<port>/<secret>/"; the page appends one encodeURIComponent'ed path.
  const std::string& base_url() const;

  ~MediaServer();
  MediaServer(const MediaServer&) = delete;
  MediaServer& operator=(const MediaServer&) = delete;

  struct Impl;

private:
  explicit MediaServer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace shell
