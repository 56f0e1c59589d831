#include "shell/media_server.h"

#include <fcntl.h>
#include <libsoup/soup.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <future>
#include <thread>
#include <utility>

#include "shell/assets.h"
#include "shell/byte_range.h"
#include "platform/glib_handles.h"
#include "platform/unique_fd.h"
#include "shell/media_request.h"
#include "shell/startup_secrets.h"

namespace shell {

using namespace glib;
namespace {

constexpr std::size_t kChunkBytes = 1 << 20;

using platform::UniqueFd;

// One GET body being written: the file, where the next chunk starts, and how much is left.
struct BodyStream {
  UniqueFd fd;
  std::uint64_t offset;
  std::uint64_t remaining;
};

bool from_loopback(SoupServerMessage* msg) {
  GSocketAddress* address = soup_server_message_get_remote_address(msg);
  if (!address || !G_IS_INET_SOCKET_ADDRESS(address)) return false;
  GInetAddress* inet = g_inet_socket_address_get_address(G_INET_SOCKET_ADDRESS(address));
  return inet && g_inet_address_get_is_loopback(inet);
}

// Appends the next chunk of the file to the response, or completes it. A file that became shorter
// than announced cannot honour its Content-Length, so the connection is closed instead.
void append_next_chunk(SoupServerMessage* msg, BodyStream& stream) {
  SoupMessageBody* body = soup_server_message_get_response_body(msg);
  if (stream.remaining == 0) {
    soup_message_body_complete(body);
    return;
  }
  std::size_t want = stream.remaining < kChunkBytes ? static_cast<std::size_t>(stream.remaining) : kChunkBytes;
  auto* buffer = static_cast<guchar*>(g_malloc(want));
  std::size_t got = 0;
  while (got < want) {
    ssize_t n = ::pread(stream.fd.get(), buffer + got, want - got, static_cast<off_t>(stream.offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got < want) {
    g_free(buffer);
    GIOStream* connection = soup_server_message_steal_connection(msg);
    if (connection) {
      g_io_stream_close(connection, nullptr, nullptr);
      g_object_unref(connection);
    }
    return;
  }
  stream.offset += got;
  stream.remaining -= got;
  soup_message_body_append_take(body, buffer, got);
}

void set_empty(SoupServerMessage* msg, guint status) {
  soup_server_message_set_status(msg, status, nullptr);
  soup_message_headers_set_content_length(soup_server_message_get_response_headers(msg), 0);
}

}  // namespace

struct MediaServer::Impl {
  MediaServerRules rules;
  std::string base;
  GMainContextPtr context{g_main_context_new()};
  GMainLoopPtr loop{g_main_loop_new(context.get(), FALSE)};
  std::thread thread;

  static void on_request(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer self) {
    static_cast<Impl*>(self)->serve(msg);
  }

  void serve(SoupServerMessage* msg) {
    SoupMessageHeaders* request = soup_server_message_get_request_headers(msg);
    SoupMessageHeaders* response = soup_server_message_get_response_headers(msg);
    const char* method = soup_server_message_get_method(msg);
    const char* host = soup_message_headers_get_one(request, "Host");
    const char* origin = soup_message_headers_get_one(request, "Origin");
    const char* path = g_uri_get_path(soup_server_message_get_uri(msg));  // already percent-decoded

    MediaDecision decision = check_media_request(
        rules, {method ? method : "", host ? host : "", origin ? origin : "", path ? path : "", from_loopback(msg)});
    if (decision.status == 405) soup_message_headers_replace(response, "Allow", "GET, HEAD");
    if (decision.status != 200) {
      set_empty(msg, static_cast<guint>(decision.status));
      return;
    }
    if (decision.cors) {
      soup_message_headers_replace(response, "Access-Control-Allow-Origin", rules.app_origin.c_str());
      soup_message_headers_replace(response, "Access-Control-Expose-Headers",
                                   "Content-Range, Content-Length, Accept-Ranges");
    }
    soup_message_headers_replace(response, "Vary", "Origin");

    UniqueFd fd(::open(decision.file.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
      set_empty(msg, 404);
      return;
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    const char* range_header = soup_message_headers_get_one(request, "Range");
    RangeRequest range = range_header ? parse_range(range_header, size) : RangeRequest{};

    soup_message_headers_replace(response, "Accept-Ranges", "bytes");
    soup_message_headers_replace(response, "Cache-Control", "no-store");
    if (range.kind == RangeKind::unsatisfiable) {
      soup_message_headers_replace(response, "Content-Range", content_range(range, size).c_str());
      set_empty(msg, 416);
      return;
    }
    std::uint64_t first = 0, length = size;
    guint status = 200;
    if (range.kind == RangeKind::partial) {
      first = range.range.first;
      length = range.range.length();
      status = 206;
      soup_message_headers_replace(response, "Content-Range", content_range(range, size).c_str());
    }
    soup_message_headers_replace(response, "Content-Type", std::string(content_type_for(decision.file)).c_str());
    soup_message_headers_set_content_length(response, static_cast<goffset>(length));
    soup_server_message_set_status(msg, status, nullptr);
    if (std::string_view(method) == "HEAD") return;

    SoupMessageBody* body = soup_server_message_get_response_body(msg);
    soup_message_body_set_accumulate(body, FALSE);  // written chunks are freed at once
    auto* stream = new BodyStream{std::move(fd), first, length};
    g_object_set_data_full(G_OBJECT(msg), "tesselon-body", stream,
                           [](gpointer p) { delete static_cast<BodyStream*>(p); });
    g_signal_connect(msg, "wrote-chunk", G_CALLBACK(+[](SoupServerMessage* m, gpointer data) {
                       append_next_chunk(m, *static_cast<BodyStream*>(data));
                     }),
                     stream);
    append_next_chunk(msg, *stream);
  }

  // Runs on the server's own thread until the loop is quit.
  void run(std::promise<std::expected<std::uint16_t, std::string>> started) {
    g_main_context_push_thread_default(context.get());
    {
      auto server = adopt(SOUP_SERVER(g_object_new(SOUP_TYPE_SERVER, nullptr)));
      GErrorSlot error;
      if (!soup_server_listen_local(server.get(), 0, SOUP_SERVER_LISTEN_IPV4_ONLY, error.out())) {
        started.set_value(std::unexpected("the media server could not listen: " + error.message()));
        g_main_context_pop_thread_default(context.get());
        return;
      }
      GSList* uris = soup_server_get_uris(server.get());
      int port = uris ? g_uri_get_port(static_cast<GUri*>(uris->data)) : -1;
      g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
      rules.port = static_cast<std::uint16_t>(port);
      soup_server_add_handler(server.get(), nullptr, on_request, this, nullptr);
      started.set_value(rules.port);
      g_main_loop_run(loop.get());
      soup_server_disconnect(server.get());
    }
    g_main_context_pop_thread_default(context.get());
  }
};

MediaServer::MediaServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

MediaServer::~MediaServer() {
  if (impl_->thread.joinable()) {
    g_main_loop_quit(impl_->loop.get());
    impl_->thread.join();
  }
}

const std::string& MediaServer::base_url() const { return impl_->base; }

std::expected<std::unique_ptr<MediaServer>, std::string> MediaServer::start(
    std::string app_origin, LocalFileScope scope) {
  auto impl = std::make_unique<Impl>();
  impl->rules.secret = make_url_secret(16);
  impl->rules.app_origin = std::move(app_origin);
  impl->rules.scope = scope;
  std::promise<std::expected<std::uint16_t, std::string>> started;
  auto port = started.get_future();
  impl->thread = std::thread(&Impl::run, impl.get(), std::move(started));
  auto result = port.get();
  if (!result) {
    impl->thread.join();
    return std::unexpected(result.error());
  }
  impl->base = media_base_url(impl->rules);
  return std::unique_ptr<MediaServer>(new MediaServer(std::move(impl)));
}

}  // namespace shell
