// The loopback media server: the request rules as a table, then the real server over sockets.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <poll.h>

#include <atomic>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include "shell/byte_range.h"
#include "shell/media_request.h"
#include "shell/media_server.h"

namespace {

using shell::RangeKind;

// Tests media serving first as plain functions fed from tables (ranges, request rules, the start
// of a request line) and then as a running server on the loopback address. The fixture writes a
// file of pseudo-random bytes, starts a server and takes the port and the secret prefix from its
// base URL, which the requests then build on. Requests are written by hand to sockets, so a test
// can send a foreign Host or an endless header. The last tests hold many connections open and
// check that a request with the secret is still answered.
TEST(ByteRange, ReadsTheOneRangeFormMediaElementsSend) {
  struct Case {
    const char* header;
    RangeKind kind;
    std::uint64_t first, last;
  };
  // All rows are for 1000 bytes, numbered 0 to 999. `-100` means the last hundred, 1000 - 100 =
  // 900 to 999, and `-5000` is cut to start at 0, as `990-5000` is cut to end at 999. A start at
  // 1000 or a suffix of no bytes cannot be met. A reversed range, several ranges or another unit
  // counts as no range at all, which gives the whole file.
  const Case cases[] = {
      {"bytes=0-99", RangeKind::partial, 0, 99},      {"bytes=100-", RangeKind::partial, 100, 999},
      {"bytes=-100", RangeKind::partial, 900, 999},   {"bytes=-5000", RangeKind::partial, 0, 999},
      {"bytes=990-5000", RangeKind::partial, 990, 999}, {"bytes=999-999", RangeKind::partial, 999, 999},
      {"bytes=1000-", RangeKind::unsatisfiable, 0, 0}, {"bytes=-0", RangeKind::unsatisfiable, 0, 0},
      {"bytes=5-1", RangeKind::whole, 0, 0},          {"bytes=0-1,5-6", RangeKind::whole, 0, 0},
      {"items=0-1", RangeKind::whole, 0, 0},          {"bytes=x-1", RangeKind::whole, 0, 0},
      {" bytes=1-2 ", RangeKind::partial, 1, 2},      {"", RangeKind::whole, 0, 0},
  };
  for (const auto& c : cases) {
    auto r = shell::parse_range(c.header, 1000);
    EXPECT_EQ(r.kind, c.kind) << c.header;
    // First and last have a meaning only for a partial answer; the zeros in the other rows are not
    // compared.
    if (c.kind == RangeKind::partial) {
      EXPECT_EQ(std::pair(r.range.first, r.range.last), std::pair(c.first, c.last)) << c.header;
    }
  }
  // In an empty file even byte 0 lies past the end.
  EXPECT_EQ(shell::parse_range("bytes=0-", 0).kind, RangeKind::unsatisfiable);
  // Both ends are inclusive, so 10-19 is ten bytes. A range that cannot be met has a star in place
  // of the bytes and still tells the size.
  EXPECT_EQ(shell::content_range(shell::parse_range("bytes=10-19", 1000), 1000), "bytes 10-19/1000");
  EXPECT_EQ(shell::content_range(shell::parse_range("bytes=2000-", 1000), 1000), "bytes */1000");
}

TEST(MediaRequest, OnlyThisMachineTheSecretTheHostAndTheAppOrigin) {
  // The first list allows and the second takes away. `/etc/passwd` matches both and is refused, so
  // the second list wins.
  const std::string_view everything[] = {"**"};
  const std::string_view no_etc[] = {"/etc/**"};
  shell::MediaServerRules rules{"s3cr3t", 4321, "app://localhost", {everything, no_etc}};
  struct Case {
    const char* method;
    const char* host;
    const char* origin;
    const char* path;
    bool loopback;
    int status;
    const char* file;
  };
  // Paths as the HTTP server hands them over: already percent-decoded.
  const Case cases[] = {
      {"GET", "127.0.0.1:4321", "", "/s3cr3t//home/me/a b.mp4", true, 200, "/home/me/a b.mp4"},
      {"HEAD", "127.0.0.1:4321", "app://localhost", "/s3cr3t//x\xc3\xa9 100%.mp4", true, 200, "/x\xc3\xa9 100%.mp4"},
      {"GET", "127.0.0.1:4321", "", "/s3cr3t//x", false, 403, ""},
      {"POST", "127.0.0.1:4321", "", "/s3cr3t//x", true, 405, ""},
      {"OPTIONS", "127.0.0.1:4321", "app://localhost", "/s3cr3t//x", true, 405, ""},
      {"GET", "localhost:4321", "", "/s3cr3t//x", true, 403, ""},
      {"GET", "evil.example:4321", "", "/s3cr3t//x", true, 403, ""},
      {"GET", "", "", "/s3cr3t//x", true, 403, ""},
      {"GET", "127.0.0.1:4321", "https://evil.example", "/s3cr3t//x", true, 403, ""},
      {"GET", "127.0.0.1:4321", "null", "/s3cr3t//x", true, 403, ""},
      {"GET", "127.0.0.1:4321", "", "//x", true, 404, ""},
      {"GET", "127.0.0.1:4321", "", "/x", true, 404, ""},
      {"GET", "127.0.0.1:4321", "", "/wrong//x", true, 404, ""},
      {"GET", "127.0.0.1:4321", "", "/s3cr3tt//x", true, 404, ""},
      {"GET", "127.0.0.1:4321", "", "/s3cr3t/", true, 404, ""},
      {"GET", "127.0.0.1:4321", "", "/s3cr3t/relative.mp4", true, 404, ""},
      {"GET", "127.0.0.1:4321", "", "/s3cr3t//home/../etc/x", true, 404, ""},
      {"GET", "127.0.0.1:4321", "", "/s3cr3t//home/./x", true, 404, ""},
      {"GET", "127.0.0.1:4321", "", "/s3cr3t//etc/passwd", true, 403, ""},
  };
  // The file's absolute path follows the secret and its slash, hence the double slash:
  // `/s3cr3t//x` names `/x`, while `/s3cr3t/relative.mp4` names no absolute path. Status 403
  // covers the caller, Host, Origin and denied files, 405 the method, and 404 a wrong secret or an
  // unusable path. Dot segments are refused, not resolved. A percent sign left in the path is part
  // of the name, as decoding is already done.
  for (const auto& c : cases) {
    auto d = shell::check_media_request(rules, {c.method, c.host, c.origin, c.path, c.loopback});
    EXPECT_EQ(d.status, c.status) << c.method << " " << c.host << " " << c.origin << " " << c.path;
    if (c.status == 200) {
      EXPECT_EQ(d.file, c.file);
    }
  }
  EXPECT_EQ(shell::media_base_url(rules), "http://127.0.0.1:4321/s3cr3t/");
}

TEST(MediaRequest, TheStartOfARequestLineShowsTheSecretOrNot) {
  using shell::RequestStart;
  // The verdict needs the whole secret and the slash after it, not the end of the line. `/xx` is
  // too short to judge, but `/s3cr3x/` and `/x HTTP/1.1` are long enough and wrong. An escaped
  // `%2F` does not count as that slash. The method has to be short and in capitals, though it need
  // not be one the server will accept.
  const std::pair<std::string_view, RequestStart> cases[] = {
      {"GET /s3cr3t/%2Fhome%2Fa.mp4 HTTP/1.1\r\n", RequestStart::with_secret},
      {"HEAD /s3cr3t/", RequestStart::with_secret},
      {"", RequestStart::incomplete},
      {"G", RequestStart::incomplete},
      {"HEAD ", RequestStart::incomplete},
      // Nothing of the secret is judged before all of it has come: no guessing it piece by piece.
      {"GET /s3", RequestStart::incomplete},
      {"GET /xx", RequestStart::incomplete},
      {"GET /s3cr3x/", RequestStart::refused},
      {"GET /s3cr3t%2F", RequestStart::refused},
      {"GET /x HTTP/1.1\r\n\r\n", RequestStart::refused},
      {"POST /s3cr3t/", RequestStart::with_secret},  // answered 405 with its slot
      {"get /s3cr3t/", RequestStart::refused},
      {"GETGETGETGETGETGET /s3cr3t/", RequestStart::refused},
      {"\r\nGET /s3cr3t/", RequestStart::refused},
      {"GET http://127.0.0.1/s3cr3t/", RequestStart::refused},
  };
  for (const auto& [start, verdict] : cases) EXPECT_EQ(shell::check_request_start("s3cr3t", start), verdict) << start;
}

// Status 0 means that no connection or no complete header came back, so a comparison with a real
// status fails.
struct Reply {
  int status = 0;
  std::map<std::string, std::string> headers;  // lower-case names
  std::string body;
};

// A connected socket, or -1; reads give up after 20 s so that a stalled server fails a test
// instead of hanging it.
int connect_to(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  timeval patience{20, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// One HTTP/1.1 exchange over a plain socket, so every header (Host included) is exactly ours.
Reply http_exchange(int port, const std::string& request) {
  int fd = connect_to(port);
  if (fd < 0) return {};
  ::send(fd, request.data(), request.size(), 0);
  std::string raw;
  char buffer[65536];
  // Reads until the server closes, which is why get() asks for `Connection: close`. On a
  // connection kept open this would wait for the 20 s limit after the last byte.
  for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) raw.append(buffer, static_cast<size_t>(n));
  ::close(fd);
  Reply reply;
  auto end = raw.find("\r\n\r\n");
  if (end == std::string::npos) return reply;
  std::string head = raw.substr(0, end);
  reply.body = raw.substr(end + 4);
  // In `HTTP/1.1 206` the code starts after nine characters and has three digits.
  reply.status = std::stoi(head.substr(9, 3));
  // Each turn starts at the line break before a header, steps over its two characters and reads up
  // to the next break. The last header has none after it, so `next` is npos, which takes the rest
  // of the text and ends the loop.
  for (size_t at = head.find("\r\n"); at != std::string::npos;) {
    size_t next = head.find("\r\n", at + 2);
    std::string line = head.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
    auto colon = line.find(':');
    std::string name = line.substr(0, colon);
    for (auto& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // A header sent twice keeps its last value.
    reply.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
    at = next;
  }
  return reply;
}

// Escapes all but unreserved characters, slashes included, so a whole path becomes one segment
// after the prefix: `/a b` turns into `%2Fa%20b`. It works on bytes, so ü becomes `%C3%BC`.
std::string encode(const std::string& path) {
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') out += static_cast<char>(c);
    else {
      // Room for the percent sign, two digits and the closing NUL. The loop variable is unsigned,
      // since a negative value would print as more than two digits.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

class MediaServerTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    folder_ = std::filesystem::temp_directory_path() / ("tesselon-media-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    file_ = (folder_ / "clip ü 1.mp4").string();
    content_.resize(3 * 1024 * 1024 + 17);  // several chunks and a ragged end
    // The fixed seed gives the same bytes in each run. With varied content, a part served from the
    // wrong offset shows up as a difference, which a file of equal bytes would hide.
    std::mt19937 random(7);
    for (auto& ch : content_) ch = static_cast<char>(random());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before the server starts.
    std::ofstream(file_, std::ios::binary).write(content_.data(), static_cast<std::streamsize>(content_.size()));
    auto started = shell::MediaServer::start("app://localhost", {everything_, {}}, limits());
    ASSERT_TRUE(started) << started.error();
    server_ = std::move(*started);
    auto base = server_->base_url();  // http://127.0.0.1:PORT/SECRET/
    auto port_end = base.find('/', 17);
    port_ = std::stoi(base.substr(17, port_end - 17));
    prefix_ = base.substr(port_end);
  }
  // Virtual so that a derived fixture can run the same server under tighter limits. SetUp() calls
  // it after construction, when the override is in effect; from the base constructor it would not
  // be.
  virtual shell::MediaServerLimits limits() const { return {}; }
  void TearDown() override {
    // The server stops before its folder is removed, so no request is still reading there.
    server_.reset();
    std::filesystem::remove_all(folder_);
  }
  // Each line in `extra` has to bring its own line break, because the text goes straight in
  // between the other headers. An empty `host` stands for the server's own address and port.
  Reply get(const std::string& path, const std::string& extra = "", const std::string& method = "GET",
            const std::string& host = "") {
    return http_exchange(port_, method + " " + path + " HTTP/1.1\r\nHost: " +
                               (host.empty() ? "127.0.0.1:" + std::to_string(port_) : host) + "\r\n" + extra +
                               "Connection: close\r\n\r\n");
  }

  // Declared before the server and so destroyed after it, since the patterns are handed over as
  // views.
  const std::string_view everything_[1] = {"**"};
  std::filesystem::path folder_;
  std::string file_, content_, prefix_;
  int port_ = 0;
  std::unique_ptr<shell::MediaServer> server_;
};

TEST_F(MediaServerTest, ServesWholeFilesAndRangesByteForByte) {
  auto whole = get(prefix_ + encode(file_));
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.headers["content-type"], "video/mp4");
  EXPECT_EQ(whole.headers["accept-ranges"], "bytes");
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both three-megabyte bodies on a
  // failure.
  EXPECT_TRUE(whole.body == content_);

  // Starts 6 bytes before the first MiB boundary at 1048576 and ends 8 past the second at 2097152,
  // so the 1048591 bytes run across both.
  auto middle = get(prefix_ + encode(file_), "Range: bytes=1048570-2097160\r\n");
  EXPECT_EQ(middle.status, 206);
  EXPECT_EQ(middle.headers["content-range"],
            "bytes 1048570-2097160/" + std::to_string(content_.size()));
  EXPECT_TRUE(middle.body == content_.substr(1048570, 2097160 - 1048570 + 1));

  auto tail = get(prefix_ + encode(file_), "Range: bytes=-10\r\n");
  EXPECT_EQ(tail.status, 206);
  EXPECT_TRUE(tail.body == content_.substr(content_.size() - 10));

  auto past = get(prefix_ + encode(file_), "Range: bytes=99999999-\r\n");
  EXPECT_EQ(past.status, 416);
  EXPECT_EQ(past.headers["content-range"], "bytes */" + std::to_string(content_.size()));

  // HEAD announces the length of the whole file and sends none of it.
  auto head = get(prefix_ + encode(file_), "", "HEAD");
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.headers["content-length"], std::to_string(content_.size()));
  EXPECT_TRUE(head.body.empty());
}

TEST_F(MediaServerTest, AnswersTheAppOriginWithCorsAndRefusesEverythingElse) {
  auto app = get(prefix_ + encode(file_), "Origin: app://localhost\r\nRange: bytes=0-3\r\n");
  EXPECT_EQ(app.status, 206);
  EXPECT_EQ(app.headers["access-control-allow-origin"], "app://localhost");
  // Also without an Origin header: a copy kept from such an answer stays readable by the page.
  auto plain = get(prefix_ + encode(file_));
  EXPECT_EQ(plain.status, 200);
  EXPECT_EQ(plain.headers["access-control-allow-origin"], "app://localhost");
  EXPECT_EQ(plain.headers["vary"], "Origin");

  EXPECT_EQ(get(prefix_ + encode(file_), "Origin: https://evil.example\r\n").status, 403);
  EXPECT_EQ(get(prefix_ + encode(file_), "", "GET", "evil.example").status, 403);
  EXPECT_EQ(get(prefix_ + encode(file_), "", "POST").status, 405);
  EXPECT_EQ(get("/" + encode(file_)).status, 404);                    // no secret
  EXPECT_EQ(get("/0123456789abcdef0123456789abcdef/" + encode(file_)).status, 404);  // a wrong one
  EXPECT_EQ(get(prefix_ + encode(folder_.string())).status, 404);     // a folder
  EXPECT_EQ(get(prefix_ + encode(file_ + ".missing")).status, 404);
  // Resolved, this path would lead to the existing clip, so a refusal can only come from the dots.
  // Either status will do, whichever layer turns it down.
  auto dotted = get(prefix_ + encode(folder_.string() + "/../" + folder_.filename().string() + "/clip ü 1.mp4"));
  EXPECT_TRUE(dotted.status == 400 || dotted.status == 404) << dotted.status;
}

TEST_F(MediaServerTest, ServesRegularFilesOnlyAndAPipeHoldsUpNoRequest) {
  // Opening a pipe for reading normally waits for a writer, and none ever comes here. `/dev/zero`
  // would open at once but has no end. The plain request afterwards shows that the server still
  // answers.
  const std::string fifo = (folder_ / "pipe.mp4").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(get(prefix_ + encode(fifo)).status, 404);
  EXPECT_EQ(get(prefix_ + encode("/dev/zero")).status, 404);
  EXPECT_EQ(get(prefix_ + encode(file_), "Range: bytes=0-3\r\n").status, 206);
}

// A server that allows few connections, each briefly idle.
class LimitedMediaServerTest : public MediaServerTest {
protected:
  shell::MediaServerLimits limits() const override {
    // Twelve idle connections against four places fill the server three times over, and half a
    // second keeps the wait for their closing short.
    return {.max_connections = 4, .request_timeout = std::chrono::milliseconds(500), .secret_timeout = std::chrono::milliseconds(500)};
  }

  // Whether the server closed the connection (rather than the read timing out).
  static bool closed_by_server(int fd) {
    char byte;
    // An orderly close gives 0. A timeout or a reset gives -1 and a waiting byte gives 1, so none
    // of these passes as closed.
    return ::recv(fd, &byte, 1, 0) == 0;
  }
};

TEST_F(LimitedMediaServerTest, IdleAndSlowConnectionsAreClosedAndNoneCrowdsOutThePage) {
  std::vector<int> idle;
  for (int i = 0; i < 12; ++i) idle.push_back(connect_to(port_));
  const int slow = connect_to(port_);
  // Checked before the thread is started: leaving the test with a joinable thread would end the
  // whole process.
  ASSERT_GE(slow, 0);
  // A header that never ends, a byte at a time, after a request line with the secret.
  std::thread trickle([slow, start = "GET " + prefix_ + " HTTP/1.1\r\nX-Slow: "] {
    ::send(slow, start.data(), start.size(), MSG_NOSIGNAL);
    // Sixty bytes, 100 ms apart, take 6 s against a request limit of 500 ms. The connection is
    // never idle for that long, so it is closed only if the limit covers the request as a whole. A
    // failed send then ends the loop early, and MSG_NOSIGNAL turns what would be a SIGPIPE into
    // that failure.
    for (int i = 0; i < 60; ++i) {
      if (::send(slow, "a", 1, MSG_NOSIGNAL) != 1) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  // The page's request is answered once the idle ones have been closed.
  EXPECT_EQ(get(prefix_ + encode(file_), "Range: bytes=0-3\r\n").status, 206);
  for (int fd : idle) {
    EXPECT_TRUE(closed_by_server(fd));
    ::close(fd);
  }
  EXPECT_TRUE(closed_by_server(slow));
  // The socket is closed only after the join, or the thread might write to a descriptor number
  // that has been given out again.
  trickle.join();
  ::close(slow);
}

// Other programs on this machine hold connections without the secret, some silent, some asking
// for anything, and open a new one as soon as the server closes one.
class Crowd {
public:
  // The list is filled before the thread starts and belongs to that thread until the destructor
  // has joined it, so it needs no lock. The counters are atomic because the test reads them
  // meanwhile.
  Crowd(int port, int count) : port_(port) {
    for (int i = 0; i < count; ++i) fds_.push_back(open(i));
    thread_ = std::thread([this] { keep_up(); });
  }
  ~Crowd() {
    // The thread notices the flag within about one 10 ms poll. The sockets are closed after the
    // join, when nothing replaces them any more.
    stop_ = true;
    thread_.join();
    for (int fd : fds_) ::close(fd);
  }
  int reopened() const { return reopened_; }
  /** Silent ones the server closed, which came back. */
  int silent_reopened() const { return silent_reopened_; }

private:
  // The slot number fixes the behaviour across reopenings: odd slots send a request without the
  // secret, even ones stay silent.
  int open(int i) {
    const int fd = connect_to(port_);
    static constexpr std::string_view request = "GET /no-secret HTTP/1.1\r\nHost: x\r\n\r\n";
    if (fd >= 0 && i % 2 == 1) ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    return fd;
  }
  void keep_up() {
    while (!stop_) {
      std::vector<pollfd> polled;
      for (int fd : fds_) polled.push_back({fd, POLLIN, 0});
      ::poll(polled.data(), polled.size(), 10);
      for (size_t i = 0; i < polled.size(); ++i) {
        // poll() skips a negative descriptor and reports no events for it, so a slot whose
        // connection failed must not be passed over here; it goes on to be opened again.
        if (fds_[i] >= 0 && polled[i].revents == 0) continue;
        char buffer[512];
        // MSG_DONTWAIT keeps one slot from holding up the rest. A result of 0 or an error means
        // the connection is over and the slot is filled anew.
        if (fds_[i] >= 0 && ::recv(fds_[i], buffer, sizeof buffer, MSG_DONTWAIT) > 0) continue;  // an answer; its end follows
        if (fds_[i] >= 0) ::close(fds_[i]);
        fds_[i] = open(static_cast<int>(i));
        ++reopened_;
        if (i % 2 == 0) ++silent_reopened_;
      }
    }
  }
  int port_;
  std::vector<int> fds_;
  std::atomic<bool> stop_{false};
  std::atomic<int> reopened_{0};
  std::atomic<int> silent_reopened_{0};
  std::thread thread_;
};

// Waits for a condition with a limit only a real fault reaches; true when it came.
bool eventually(const std::function<bool()>& happened, std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!happened()) {
    // The condition is tested before the clock, so one that already holds returns true without a
    // wait.
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

TEST_F(MediaServerTest, ConnectionsWithoutTheSecretDoNotCrowdOutThePage) {
  // Of the 64 slots, 32 ask and are turned away while the other 32 only hold their connection.
  Crowd crowd(port_, 64);
  // The crowd has taken what it can once the server is turning the asking ones away.
  ASSERT_TRUE(eventually([&] { return crowd.reopened() > 0; }));
  for (int round = 0; round < 3; ++round) {
    // Read before the request, so the wait at the end of the round sees at least one silent
    // connection replaced since then and the next round meets a changed crowd.
    const int silent_closed = crowd.silent_reopened();
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(get(prefix_ + encode(file_), "Range: bytes=0-3\r\n").status, 206) << round;
    // Well below the 20 s a read may take, so an answer that comes but is held up by the crowd
    // still fails.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(2)) << round;
    // Again once silent ones were closed and opened again.
    ASSERT_TRUE(eventually([&] { return crowd.silent_reopened() > silent_closed; })) << round;
  }
  EXPECT_GT(crowd.reopened(), 32);  // those that asked were refused and came back
}

TEST_F(LimitedMediaServerTest, KeepsAcceptingAfterRunningOutOfDescriptors) {
  // Leave this process a handful of descriptors, and use them all up with connections.
  rlimit limit;
  ::getrlimit(RLIMIT_NOFILE, &limit);
  // Kept so that the usual limit can be put back before the last request, which needs descriptors
  // at both ends and for the file.
  const rlim_t usual = limit.rlim_cur;
  int highest = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) highest = std::max(highest, std::stoi(entry.path().filename()));
  // The limit applies to the descriptor's number, not to how many are open. With 20 as the highest
  // in use it becomes 28, which leaves 21 to 27 and any gaps below. Client and server share this
  // process, so both ends of a connection draw on these few.
  limit.rlim_cur = static_cast<rlim_t>(highest) + 8;
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
  std::vector<int> clients;
  // Ends when connect_to() gives -1, which happens at the latest when no descriptor is left for a
  // new socket.
  for (int fd; (fd = connect_to(port_)) >= 0;) clients.push_back(fd);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the server fails to accept meanwhile
  for (int fd : clients) ::close(fd);
  limit.rlim_cur = usual;
  ::setrlimit(RLIMIT_NOFILE, &limit);
  // The server has to take up accepting again by itself once descriptors are free; nothing
  // restarts it here.
  EXPECT_EQ(get(prefix_ + encode(file_), "Range: bytes=0-3\r\n").status, 206);
}

}  // namespace
