// Media server throughput: a large file read through the loopback media server (one GET of the
// whole file, then a GET from the middle to the end as a seek sends it) against reading the same
// file directly, both from a warm page cache. Prints MB/s and the server's share of direct speed.
// Usage: media_server_bench [size in MiB, default 1024] [rounds, default 3]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/media_server.h"
#include "timing.h"

namespace {

using bench::Clock;
using bench::median;
using bench::seconds_since;

// Counts the bytes read in 1 MiB pieces until read gives 0 at the end of the file or -1 on an
// error, so main can tell an incomplete read by comparing the total with the file's size.
std::uint64_t read_directly(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::vector<char> buffer(1 << 20);
  std::uint64_t total = 0;
  for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) total += static_cast<std::uint64_t>(n);
  ::close(fd);
  return total;
}

// Body bytes of one GET (headers skipped), read in 1 MiB pieces and dropped.
std::uint64_t read_through_server(int port, const std::string& target, const std::string& range) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 0;
  // "Connection: close" matters: the receive loop below never looks at Content-Length and ends
  // when the server closes the connection. With an empty range the Range header is left out and
  // the whole file is asked for.
  std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" +
                        (range.empty() ? "" : "Range: " + range + "\r\n") + "Connection: close\r\n\r\n";
  ::send(fd, request.data(), request.size(), 0);
  std::vector<char> buffer(1 << 20);
  std::uint64_t total = 0;
  bool in_body = false;
  std::string head;
  for (ssize_t n; (n = ::recv(fd, buffer.data(), buffer.size(), 0)) > 0;) {
    if (in_body) {
      total += static_cast<std::uint64_t>(n);
      continue;
    }
    // The headers may arrive split over several pieces, so they are gathered until the blank line
    // is found. The piece that completes them can already hold body bytes: 1000 bytes gathered
    // with the blank line at 196 count as 1000 - 196 - 4 = 800.
    head.append(buffer.data(), static_cast<std::size_t>(n));
    if (auto end = head.find("\r\n\r\n"); end != std::string::npos) {
      in_body = true;
      total += head.size() - end - 4;
    }
  }
  ::close(fd);
  return total;
}

// Percent-encodes all but letters, digits, '-', '_' and '.'; slashes too, so "/tmp/a b" becomes
// "%2Ftmp%2Fa%20b" and the path stays one URL segment. The unsigned char keeps bytes above 127
// valid for isalnum and two digits long in hex.
std::string encode(const std::string& path) {
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1024;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
  const std::uint64_t size = mib << 20;
  auto path = std::filesystem::temp_directory_path() / ("tesselon-media-bench-" + std::to_string(::getpid()) + ".bin");
  {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::vector<char> block(1 << 20);
    // The product is taken before the shift, and the cast keeps its low 8 bits, giving varied
    // bytes; the same block is then written once per MiB.
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 2654435761u >> 13);
    for (std::uint64_t i = 0; i < mib; ++i)
      if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size())) return 1;
    ::close(fd);
  }
  const std::string_view everything[] = {"**"};
  auto server = shell::MediaServer::start("app://localhost", {everything, {}});
  if (!server) {
    std::fprintf(stderr, "%s\n", server.error().c_str());
    return 1;
  }
  const std::string& base = (*server)->base_url();
  auto port_end = base.find('/', 17);
  int port = std::stoi(base.substr(17, port_end - 17));
  std::string target = base.substr(port_end) + encode(path.string());

  read_directly(path.string());  // warm the page cache
  std::vector<double> direct, whole, seek;
  for (int r = 0; r < rounds; ++r) {
    auto t = Clock::now();
    if (read_directly(path.string()) != size) return 1;
    // Decimal megabytes, although the size is given in MiB: 1024 MiB in 0.5 s prints as about 2147
    // MB/s.
    direct.push_back(size / seconds_since(t) / 1e6);
    t = Clock::now();
    if (read_through_server(port, target, "") != size) return 1;
    whole.push_back(size / seconds_since(t) / 1e6);
    t = Clock::now();
    // An open-ended range from the middle: for 1024 MiB it starts at byte 536870912. A server that
    // ignored the range would send the whole file, and the count would not match.
    if (read_through_server(port, target, "bytes=" + std::to_string(size / 2) + "-") != size - size / 2) return 1;
    seek.push_back((size - size / 2) / seconds_since(t) / 1e6);
  }
  std::filesystem::remove(path);
  std::printf("media server throughput, %llu MiB file, median of %d rounds (warm page cache)\n",
              static_cast<unsigned long long>(mib), rounds);
  std::printf("  direct read (1 MiB reads)      %8.0f MB/s\n", median(direct));
  std::printf("  media server, whole file (200) %8.0f MB/s  (%.0f %% of direct)\n", median(whole),
              100 * median(whole) / median(direct));
  std::printf("  media server, from middle (206)%8.0f MB/s  (%.0f %% of direct)\n", median(seek),
              100 * median(seek) / median(direct));
  return 0;
}
