#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "platform/os_error.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

std::unexpected<std::string> failure(int error) { return std::unexpected(os_error_text(error)); }

// Writes everything, repeating short and interrupted writes.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// The file a write should replace: the final target of a link, else the path itself.
std::string replacement_target(const std::string& path) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
  return path;
}

std::string folder_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A new, empty file beside `target` that nothing else uses; its name starts with a dot so that
// folder views hide it should a crash leave it behind.
std::expected<std::pair<std::string, UniqueFd>, int> create_sibling(const std::string& target) {
  const std::string folder = folder_of(target);
  const size_t slash = target.find_last_of('/');
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  static thread_local std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 64; ++attempt) {
    const std::string candidate = folder + "/." + name + "." + decimal(random() % 1000000000) + ".part";
    // 0666 before the umask: the same mode a plainly created file gets.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return std::pair{candidate, UniqueFd(fd)};
    if (errno != EEXIST) return std::unexpected(errno);
  }
  return std::unexpected(EEXIST);
}

}  // namespace

bool entry_exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

std::expected<std::string, std::string> read_file(const std::string& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return failure(errno);
  struct stat info;
  std::string bytes;
  if (::fstat(fd.get(), &info) == 0 && S_ISREG(info.st_mode)) bytes.reserve(static_cast<size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return failure(errno);
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  return bytes;
}

std::expected<void, std::string> create_parent_folders(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (parent.empty()) return {};
  std::error_code error;
  std::filesystem::create_directories(parent, error);
  if (error) return failure(error.value());
  return {};
}

std::expected<void, std::string> replace_file(const std::string& path, std::string_view bytes) {
  const std::string target = replacement_target(path);

  struct stat existing;
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists) {
    if (S_ISDIR(existing.st_mode)) return failure(EISDIR);
    // A file we may not write stays as it is, as it would with an in-place write.
    if (::access(target.c_str(), W_OK) != 0) return failure(errno);
  }

  auto sibling = create_sibling(target);
  if (!sibling) return failure(sibling.error());
  auto& [temporary, fd] = *sibling;
  auto discard = [&](int error) {
    fd.reset();
    ::unlink(temporary.c_str());
    return failure(error);
  };

  if (exists && ::fchmod(fd.get(), existing.st_mode & 07777) != 0) return discard(errno);
  if (!write_all(fd.get(), bytes)) return discard(errno);
  if (::fsync(fd.get()) != 0) return discard(errno);
  if (::close(fd.release()) != 0) return discard(errno);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return discard(errno);

  // Make the rename itself durable; a failure here no longer risks the contents.
  UniqueFd folder(::open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder) ::fsync(folder.get());
  return {};
}

}  // namespace platform
