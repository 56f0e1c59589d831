/*
 * Serves local files over HTTP to loopback clients from one thread that runs its own GLib main
 * context. An accepted socket first sits in `waiting`, where its opening bytes are peeked at for
 * the secret, then takes one of the limited slots in `connections` and is handed to libsoup.
 * libsoup parses the request and calls serve(), which asks check_media_request for a verdict and
 * streams the file in chunks. The maps, notes and watches have no lock, because only that thread
 * touches them while it runs. start() fills in the rules before launching it.
 */
#include "shell/media_server.h"

#include <fcntl.h>
#include <libsoup/soup.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <vector>
#include <future>
#include <map>
#include <thread>
#include <unordered_map>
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

// Upper bound of one read and one allocation: a body of 2,500,000 bytes goes out as 1,048,576,
// 1,048,576 and 402,848 bytes, and a fourth call of append_next_chunk completes it.
constexpr std::size_t kChunkBytes = 1 << 20;

using platform::UniqueFd;

// One GET body being written: the file, where the next chunk starts, and how much is left.
struct BodyStream {
  UniqueFd fd;
  std::uint64_t offset;
  std::uint64_t remaining;
};

// A missing or non-IP address counts as not loopback, so such a peer gets 403 from
// check_media_request.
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
  // An empty file also ends here, at the first call and without a read.
  if (stream.remaining == 0) {
    soup_message_body_complete(body);
    return;
  }
  std::size_t want = stream.remaining < kChunkBytes ? static_cast<std::size_t>(stream.remaining) : kChunkBytes;
  auto* buffer = static_cast<guchar*>(g_malloc(want));
  std::size_t got = 0;
  // pread may return less than asked, so it repeats until the chunk is full. An interrupted call
  // is retried; end of file or another error leaves `got` short, which is handled below.
  while (got < want) {
    ssize_t n = ::pread(stream.fd.get(), buffer + got, want - got, static_cast<off_t>(stream.offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got < want) {
    g_free(buffer);
    // Stealing takes the connection away from libsoup, and the reference it returns is ours to
    // drop. Closing before the announced length is reached shows the client that the answer was
    // cut short.
    GIOStream* connection = soup_server_message_steal_connection(msg);
    if (connection) {
      g_io_stream_close(connection, nullptr, nullptr);
      g_object_unref(connection);
    }
    return;
  }
  stream.offset += got;
  stream.remaining -= got;
  // The body takes over the g_malloc'ed buffer and frees it, so it must not be touched after this
  // call.
  soup_message_body_append_take(body, buffer, got);
}

// Callers return right after this; headers they set earlier, such as Allow or Content-Range, stay
// in the answer.
void set_empty(SoupServerMessage* msg, guint status) {
  soup_server_message_set_status(msg, status, nullptr);
  soup_message_headers_set_content_length(soup_server_message_get_response_headers(msg), 0);
}

}  // namespace

// GLib and libsoup callbacks hold raw pointers to this object, so it must keep its address and
// outlive the thread. `loop` is built from `context`, so `context` must stay declared before it.
struct MediaServer::Impl {
  MediaServerRules rules;
  // Written by start() while the thread is already running, which works because nothing on the
  // thread reads it.
  std::string base;
  GMainContextPtr context{g_main_context_new()};
  GMainLoopPtr loop{g_main_loop_new(context.get(), FALSE)};
  std::thread thread;

  static void on_request(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer self) {
    static_cast<Impl*>(self)->serve(msg);
  }

  // The order matters: the request is judged before any file is opened, and the CORS headers go on
  // before the file's own outcomes (404, 416, 200, 206), so the page can read those too. Refusals
  // by check_media_request go out without them.
  void serve(SoupServerMessage* msg) {
    SoupMessageHeaders* request = soup_server_message_get_request_headers(msg);
    SoupMessageHeaders* response = soup_server_message_get_response_headers(msg);
    const char* method = soup_server_message_get_method(msg);
    const char* host = soup_message_headers_get_one(request, "Host");
    const char* origin = soup_message_headers_get_one(request, "Origin");
    const char* path = g_uri_get_path(soup_server_message_get_uri(msg));  // already percent-decoded
    // Connections taken through our own accept loop do not carry a second request: each answer
    // says so, and clients open a new connection for the next one instead of finding it closed.
    soup_message_headers_replace(response, "Connection", "close");

    // Absent values become empty strings, which fail their checks; a missing Host, for one, gives
    // 403. Only an absent Origin passes.
    MediaDecision decision = check_media_request(
        rules, {method ? method : "", host ? host : "", origin ? origin : "", path ? path : "", from_loopback(msg)});
    if (decision.status == 405) soup_message_headers_replace(response, "Allow", "GET, HEAD");
    if (decision.status != 200) {
      set_empty(msg, static_cast<guint>(decision.status));
      return;
    }
    soup_message_headers_replace(response, "Access-Control-Allow-Origin", rules.app_origin.c_str());
    soup_message_headers_replace(response, "Access-Control-Expose-Headers", "Content-Range, Content-Length, Accept-Ranges");
    soup_message_headers_replace(response, "Vary", "Origin");

    // Without O_NONBLOCK, opening a named pipe would hold this one thread, and with it every other
    // request, until something writes to the pipe. The type is checked on what was opened.
    UniqueFd fd(::open(decision.file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    // fstat looks at the open descriptor, so the file whose type and size are judged is the one
    // that is read, even if the path is replaced meanwhile.
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
      set_empty(msg, 404);
      return;
    }
    // A snapshot that the range and Content-Length are worked out from: bytes added to the file
    // later are not sent, and a file that shrinks ends in the early close in append_next_chunk.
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
    // Whole-file defaults, replaced for a partial range: one that starts at byte 1000 and spans
    // 500 bytes gives first 1000, length 500 and status 206. Content-Length and BodyStream both
    // take `length`, so they agree.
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
    // A HEAD answer keeps the headers of the matching GET, Content-Length included, but gets no
    // body.
    if (std::string_view(method) == "HEAD") return;

    SoupMessageBody* body = soup_server_message_get_response_body(msg);
    soup_message_body_set_accumulate(body, FALSE);  // written chunks are freed at once
    // The message owns the stream through its object data, so it is freed with the message whether
    // the answer finished or was aborted. The handler below may use the raw pointer because it is
    // connected to that same message.
    auto* stream = new BodyStream{std::move(fd), first, length};
    g_object_set_data_full(G_OBJECT(msg), "tesselon-body", stream,
                           [](gpointer p) { delete static_cast<BodyStream*>(p); });
    // Each written chunk asks for the next, so memory use does not grow with the size of the file.
    g_signal_connect(msg, "wrote-chunk", G_CALLBACK(+[](SoupServerMessage* m, gpointer data) {
                       append_next_chunk(m, *static_cast<BodyStream*>(data));
                     }),
                     stream);
    // The first chunk is appended by hand, since wrote-chunk fires only after something has been
    // written.
    append_next_chunk(msg, *stream);
  }

  // The connections libsoup serves, by the client's port (unique among live loopback connections).
  struct Connection {
    GSocketConnection* stream = nullptr;  // not owned: libsoup holds it, and a weak reference tells us it went
    bool awaiting_request = true;          // between connections' requests, or before the first
    gint64 since = 0;                      // when it began to wait
  };
  // Data of the weak reference on a connection's stream. The port is kept here because the stream
  // can no longer be asked for it once the reference fires.
  struct GoneNote {
    Impl* impl;
    guint16 port;
  };

  // A connection taken from the listener that has no slot yet: being checked for the secret, or
  // checked and waiting for a slot. Keyed by arrival, so the map's order is their age.
  struct Waiting {
    GObjectPtr<GSocket> socket;
    gint64 since = 0;
    bool checked = false;
    GSource* watch = nullptr;  // readable, or the pause before looking again
  };
  // Carries the id instead of a pointer to the entry, so that a callback looks the entry up again
  // and notices when it has been erased.
  struct WaitNote {
    Impl* impl;
    std::uint64_t id;
  };

  MediaServerLimits limits;
  std::map<std::uint64_t, Waiting> waiting;
  std::uint64_t next_waiting = 0;
  SoupServer* server = nullptr;
  GObjectPtr<GSocket> listener;
  GSource* accepting = nullptr;  // watches the listener while new connections are taken
  std::unordered_map<guint16, Connection> connections;
  std::vector<GoneNote*> notes;

  // 0 stands for no usable address; serve_connection refuses that port, so a lookup with it finds
  // nothing.
  static guint16 port_of(GSocketAddress* address) {
    return address && G_IS_INET_SOCKET_ADDRESS(address) ? g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(address)) : 0;
  }

  Connection* connection_of(SoupServerMessage* msg) {
    auto found = connections.find(port_of(soup_server_message_get_remote_address(msg)));
    return found == connections.end() ? nullptr : &found->second;
  }

  // `accepting` keeps the creation reference beside the context's own, which is why stopping needs
  // both a destroy and an unref.
  void watch_listener() {
    if (accepting) return;
    accepting = g_socket_create_source(listener.get(), G_IO_IN, nullptr);
    g_source_set_callback(accepting, G_SOURCE_FUNC(+[](GSocket*, GIOCondition, gpointer self) -> gboolean {
                            static_cast<Impl*>(self)->accept_waiting();
                            return G_SOURCE_CONTINUE;
                          }),
                          this, nullptr);
    g_source_attach(accepting, context.get());
  }

  void stop_watching_listener() {
    if (!accepting) return;
    g_source_destroy(accepting);
    g_source_unref(accepting);
    accepting = nullptr;
  }

  // Takes every connection the system holds for us; they get slots once checked. A failed accept
  // (no descriptor left, say) does not end accepting: it is tried again shortly.
  void accept_waiting() {
    // Ends when accept would block, which relies on listen_on_loopback having made the listener
    // non-blocking.
    for (;;) {
      GError* raw_error = nullptr;
      auto socket = adopt(g_socket_accept(listener.get(), nullptr, &raw_error));
      GErrorPtr error(raw_error);
      if (!socket) {
        if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK)) return;
        std::fprintf(stderr, "tesselon: the media server could not accept a connection: %s\n", error ? error->message : "");
        // A connection that could not be accepted can keep the listener readable, and a live watch
        // would then fire again and again. It is dropped for 100 ms and the timer puts it back.
        stop_watching_listener();
        GSource* retry = g_timeout_source_new(100);
        g_source_set_callback(retry, G_SOURCE_FUNC(+[](gpointer self) -> gboolean {
                                static_cast<Impl*>(self)->watch_listener();
                                return G_SOURCE_REMOVE;
                              }),
                              this, nullptr);
        g_source_attach(retry, context.get());
        g_source_unref(retry);
        return;
      }
      // With the default of 128, a newcomer that finds 128 unchecked connections pushes out the
      // oldest of them before it is added. Checked ones are neither counted nor dropped here.
      if (unchecked_count() >= limits.max_unchecked) drop_oldest_unchecked();
      const std::uint64_t id = next_waiting++;
      waiting[id] = {std::move(socket), g_get_monotonic_time()};
      watch_readable(id);
    }
  }

  std::size_t unchecked_count() const {
    return static_cast<std::size_t>(std::count_if(waiting.begin(), waiting.end(), [](const auto& entry) { return !entry.second.checked; }));
  }

  void drop_oldest_unchecked() {
    auto oldest = std::find_if(waiting.begin(), waiting.end(), [](const auto& entry) { return !entry.second.checked; });
    if (oldest != waiting.end()) forget(oldest);
  }

  // Ends the wait: its watch goes, and the socket closes unless it was handed on.
  void forget(std::map<std::uint64_t, Waiting>::iterator entry) {
    stop_watch(entry->second);
    waiting.erase(entry);
  }

  static void stop_watch(Waiting& entry) {
    if (!entry.watch) return;
    g_source_destroy(entry.watch);
    g_source_unref(entry.watch);
    entry.watch = nullptr;
  }

  // `id` must be in `waiting` and have no watch: operator[] would otherwise create an empty entry,
  // or the pointer to an earlier source would be lost. The source owns the note and deletes it
  // when destroyed.
  void attach_watch(std::uint64_t id, GSource* source, GSourceFunc callback) {
    g_source_set_callback(source, callback, new WaitNote{this, id}, [](gpointer note) { delete static_cast<WaitNote*>(note); });
    g_source_attach(source, context.get());
    waiting[id].watch = source;
  }

  void watch_readable(std::uint64_t id) {
    // Hang-ups and errors wake the watch too, so a client that left is noticed by check_start
    // without waiting for the time-out.
    attach_watch(id, g_socket_create_source(waiting[id].socket.get(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), nullptr),
                 G_SOURCE_FUNC(+[](GSocket*, GIOCondition, gpointer data) -> gboolean {
                   auto* note = static_cast<WaitNote*>(data);
                   note->impl->check_start(note->id);
                   // check_start may have destroyed this source already, and returning
                   // G_SOURCE_CONTINUE does not revive it. It matters when nothing could be read
                   // yet and the watch must stay.
                   return G_SOURCE_CONTINUE;
                 }));
  }

  // Looks at what the client has sent so far without taking it from the socket: the HTTP server
  // reads it whole once the connection has a slot.
  void check_start(std::uint64_t id) {
    auto entry = waiting.find(id);
    if (entry == waiting.end()) return;
    GSocket* socket = entry->second.socket.get();
    // Must hold a method of up to 16 letters, the space, two slashes and the secret, which leaves
    // 256 - 19 = 237 bytes for the secret. Each peek starts at the first byte again, so a longer
    // prefix would stay incomplete until the time-out.
    char start[256];
    const gssize got = ::recv(g_socket_get_fd(socket), start, sizeof start, MSG_PEEK | MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
    // 0 means that the client closed its side. That and a read error count as refused, but get no
    // 404, as the reply below needs `got` above 0.
    const RequestStart verdict = got <= 0 ? RequestStart::refused
                                          : check_request_start(rules.secret, std::string_view(start, static_cast<std::size_t>(got)));
    stop_watch(entry->second);
    if (verdict == RequestStart::refused) {
      if (got > 0) {
        // Written straight to the socket, as libsoup has not been given this connection. It is a
        // single attempt: MSG_DONTWAIT keeps a full buffer from holding the thread, and
        // MSG_NOSIGNAL turns a vanished peer into an error instead of a signal.
        static constexpr std::string_view not_found = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        ::send(g_socket_get_fd(socket), not_found.data(), not_found.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      }
      waiting.erase(entry);
      return;
    }
    if (verdict == RequestStart::incomplete) {
      // The socket stays readable while the bytes sit there: look again a moment later.
      attach_watch(id, g_timeout_source_new(20), G_SOURCE_FUNC(+[](gpointer data) -> gboolean {
                     auto* note = static_cast<WaitNote*>(data);
                     Impl* impl = note->impl;
                     const std::uint64_t waited = note->id;
                     auto found = impl->waiting.find(waited);
                     if (found != impl->waiting.end()) {
                       g_source_unref(found->second.watch);  // destroyed by returning G_SOURCE_REMOVE
                       found->second.watch = nullptr;
                       // The bytes peeked at are still unread, so this watch fires promptly and
                       // check_start judges them again with whatever has come since. The 20 ms
                       // pause keeps that to about 50 looks a second for each client.
                       impl->watch_readable(waited);
                     }
                     return G_SOURCE_REMOVE;
                   }));
      return;
    }
    // No watch is left on the socket now; it waits for a slot or for close_overdue_waiting.
    // admit_checked may erase `entry`, so it must not be used afterwards.
    entry->second.checked = true;
    admit_checked();
  }

  // Gives free slots to checked connections, the longest waiting first.
  void admit_checked() {
    for (auto entry = waiting.begin(); entry != waiting.end() && connections.size() < limits.max_connections;) {
      if (!entry->second.checked) {
        ++entry;
        continue;
      }
      // The entry leaves the map whether or not serve_connection takes the socket; one that is
      // turned away uses no slot, and the loop goes on to the next.
      GObjectPtr<GSocket> socket = std::move(entry->second.socket);
      entry = waiting.erase(entry);
      serve_connection(socket.get());
    }
  }

  // Closes connections that showed no secret in time, and checked ones that found no slot.
  void close_overdue_waiting() {
    const gint64 now = g_get_monotonic_time();
    const gint64 unchecked_limit = std::chrono::duration_cast<std::chrono::microseconds>(limits.secret_timeout).count();
    const gint64 checked_limit = std::chrono::duration_cast<std::chrono::microseconds>(limits.request_timeout).count();
    for (auto entry = waiting.begin(); entry != waiting.end();) {
      const Waiting& wait = entry->second;
      // Both limits count from arrival. With the defaults a connection without the secret goes
      // after 2 s, and one that showed it at 1.5 s goes after 15 s in all, not 16.5 s.
      if (now - wait.since > (wait.checked ? checked_limit : unchecked_limit)) {
        stop_watch(entry->second);
        entry = waiting.erase(entry);
      } else {
        ++entry;
      }
    }
  }

  void serve_connection(GSocket* socket) {
    auto remote = adopt(g_socket_get_remote_address(socket, nullptr));
    auto local = adopt(g_socket_get_local_address(socket, nullptr));
    const guint16 port = port_of(remote.get());
    // Accepting a port that is already in the map would overwrite the record of another
    // connection.
    if (!remote || !local || port == 0 || connections.contains(port)) return;  // closed as it goes
    auto stream = adopt(g_socket_connection_factory_create_connection(socket));
    if (!soup_server_accept_iostream(server, G_IO_STREAM(stream.get()), local.get(), remote.get(), nullptr)) return;
    // From here on the local `stream` still holds a reference, so the stream cannot go before both
    // its note and its slot are in place. The idle clock starts afresh, without the time spent
    // waiting for the slot.
    auto* note = new GoneNote{this, port};
    notes.push_back(note);
    g_object_weak_ref(G_OBJECT(stream.get()), on_connection_gone, note);
    connections[port] = {stream.get(), true, g_get_monotonic_time()};
  }

  static void on_connection_gone(gpointer data, GObject*) {
    auto* note = static_cast<GoneNote*>(data);
    Impl* impl = note->impl;
    // The slot must be freed before admit_checked runs, because that admits only while the map is
    // below its limit.
    impl->connections.erase(note->port);
    std::erase(impl->notes, note);
    delete note;
    impl->admit_checked();
  }

  // Closes connections that have waited too long for a request. Shutting the socket down ends
  // libsoup's read, which then drops the connection.
  void close_idle_connections() {
    const gint64 limit = std::chrono::duration_cast<std::chrono::microseconds>(limits.request_timeout).count();
    const gint64 now = g_get_monotonic_time();
    for (auto& [port, connection] : connections) {
      // A connection whose request is being answered is exempt, so a long download is not cut off.
      if (connection.awaiting_request && now - connection.since > limit) {
        // The entry stays in the map until on_connection_gone erases it, so the loop can go on
        // iterating.
        g_socket_shutdown(g_socket_connection_get_socket(connection.stream), TRUE, TRUE, nullptr);
        connection.since = now;  // once is enough
      }
    }
  }

  // The signal comes once the whole request has been read, so a client that trickles its headers
  // is still on the clock.
  void request_read(SoupServerMessage* msg) {
    if (Connection* connection = connection_of(msg)) connection->awaiting_request = false;
  }

  // Connected to both the finished and the aborted signal; either way the connection gets a new
  // full limit.
  void request_done(SoupServerMessage* msg) {
    if (Connection* connection = connection_of(msg)) {
      connection->awaiting_request = true;
      connection->since = g_get_monotonic_time();
    }
  }

  std::expected<std::uint16_t, std::string> listen_on_loopback() {
    GErrorSlot error;
    listener = adopt(g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, error.out()));
    if (!listener) return std::unexpected("the media server could not listen: " + error.message());
    auto loopback = adopt(g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4));
    // Port 0 lets the system choose a free port, which is read back from the bound socket below.
    auto any_port = adopt(g_inet_socket_address_new(loopback.get(), 0));
    g_socket_set_blocking(listener.get(), FALSE);
    g_socket_set_listen_backlog(listener.get(), 128);
    if (!g_socket_bind(listener.get(), any_port.get(), TRUE, error.out()) || !g_socket_listen(listener.get(), error.out()))
      return std::unexpected("the media server could not listen: " + error.message());
    auto bound = adopt(g_socket_get_local_address(listener.get(), error.out()));
    if (!bound) return std::unexpected("the media server could not listen: " + error.message());
    return port_of(bound.get());
  }

  // Runs on the server's own thread until the loop is quit.
  void run(std::promise<std::expected<std::uint16_t, std::string>> started) {
    // Must precede the creation of the server: libsoup works on the thread-default context, and
    // this is the one the loop below runs.
    g_main_context_push_thread_default(context.get());
    {
      auto owned_server = adopt(SOUP_SERVER(g_object_new(SOUP_TYPE_SERVER, nullptr)));
      server = owned_server.get();
      auto listening = listen_on_loopback();
      if (!listening) {
        // start() blocks on this promise, so a failure has to be reported through it before
        // returning.
        started.set_value(std::unexpected(listening.error()));
        g_main_context_pop_thread_default(context.get());
        return;
      }
      // Stored before the promise is fulfilled, so start() can read it for the base URL once its
      // wait ends.
      rules.port = *listening;
      soup_server_add_handler(server, nullptr, on_request, this, nullptr);
      g_signal_connect_swapped(server, "request-read", G_CALLBACK(+[](Impl* self, SoupServerMessage* msg) { self->request_read(msg); }), this);
      g_signal_connect_swapped(server, "request-finished", G_CALLBACK(+[](Impl* self, SoupServerMessage* msg) { self->request_done(msg); }), this);
      g_signal_connect_swapped(server, "request-aborted", G_CALLBACK(+[](Impl* self, SoupServerMessage* msg) { self->request_done(msg); }), this);
      watch_listener();
      const auto shortest = std::min(limits.request_timeout, limits.secret_timeout);
      // A quarter of the shorter limit, kept between 50 ms and 1 s: the defaults give 2000 / 4 =
      // 500 ms, so a silent client is closed roughly 2 to 2.5 s after it came.
      const auto sweep_ms = static_cast<guint>(std::clamp<long long>(shortest.count() / 4, 50, 1000));
      GSource* sweep = g_timeout_source_new(sweep_ms);
      g_source_set_callback(sweep, G_SOURCE_FUNC(+[](gpointer self) -> gboolean {
                              static_cast<Impl*>(self)->close_idle_connections();
                              static_cast<Impl*>(self)->close_overdue_waiting();
                              return G_SOURCE_CONTINUE;
                            }),
                            this, nullptr);
      g_source_attach(sweep, context.get());
      // The socket is already listening, so a client that connects before the loop runs waits in
      // the backlog.
      started.set_value(rules.port);
      g_main_loop_run(loop.get());
      g_source_destroy(sweep);
      g_source_unref(sweep);
      stop_watching_listener();
      // Clearing the map alone would leave the sources attached to the context, as `watch` is a
      // plain pointer.
      for (auto& [id, entry] : waiting) stop_watch(entry);
      waiting.clear();
      // Connections that end from here on have nobody to tell.
      for (auto& [port, connection] : connections) {
        // Weak references are withdrawn before their notes are deleted. Otherwise the disconnect
        // below could drop a stream and call on_connection_gone with a freed note.
        for (GoneNote* note : notes) {
          if (note->port == port) g_object_weak_unref(G_OBJECT(connection.stream), on_connection_gone, note);
        }
      }
      for (GoneNote* note : notes) delete note;
      notes.clear();
      connections.clear();
      soup_server_disconnect(server);
      server = nullptr;
    }
    g_main_context_pop_thread_default(context.get());
  }
};

MediaServer::MediaServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

MediaServer::~MediaServer() {
  // The thread uses the Impl until run() returns, so it has to be joined before `impl_` is
  // destroyed.
  if (impl_->thread.joinable()) {
    g_main_loop_quit(impl_->loop.get());
    impl_->thread.join();
  }
}

const std::string& MediaServer::base_url() const { return impl_->base; }

std::expected<std::unique_ptr<MediaServer>, std::string> MediaServer::start(
    std::string app_origin, LocalFileScope scope, MediaServerLimits limits) {
  auto impl = std::make_unique<Impl>();
  impl->limits = limits;
  // The secret, origin, scope and limits are set before the thread exists, since it reads them
  // without a lock.
  impl->rules.secret = make_url_secret(16);
  impl->rules.app_origin = std::move(app_origin);
  impl->rules.scope = scope;
  std::promise<std::expected<std::uint16_t, std::string>> started;
  auto port = started.get_future();
  impl->thread = std::thread(&Impl::run, impl.get(), std::move(started));
  auto result = port.get();
  if (!result) {
    // run() has returned by itself after the failure, so no quit is needed. Destroying a thread
    // that is still joinable would terminate the program.
    impl->thread.join();
    return std::unexpected(result.error());
  }
  impl->base = media_base_url(impl->rules);
  return std::unique_ptr<MediaServer>(new MediaServer(std::move(impl)));
}

}  // namespace shell
