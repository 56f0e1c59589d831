#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "platform/os_error.h"
#include "platform/temporary_files.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

std::unexpected<std::string> failure(int error) { return std::unexpected(os_error_text(error)); }
std::unexpected<FileError> system_error(int error) { return std::unexpected(FileError{.kind = FileError::Kind::system, .os_error = error}); }
std::unexpected<FileError> not_regular() { return std::unexpected(FileError{.kind = FileError::Kind::not_regular}); }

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

// A new, empty file beside `target` that nothing else uses, recorded as this program's temporary
// file before it exists (see temporary_files.h). Its name is short whatever the target's is (a
// name of 255 bytes still has a sibling), and starts with a dot so that folder views hide it.
std::expected<std::pair<std::string, UniqueFd>, int> create_sibling(const std::string& target,
                                                                   const std::filesystem::path& records) {
  const std::string folder = folder_of(target);
  static thread_local std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 64; ++attempt) {
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, random(), 16);
    const std::string candidate = folder + "/.tesselon-" + std::string(digits, end) + ".tmp";
    if (auto recorded = record_temporary_file(records, candidate); !recorded) return std::unexpected(EACCES);
    // 0666 before the umask: the same mode a plainly created file gets.
    UniqueFd fd(::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (fd) return std::pair{candidate, std::move(fd)};
    const int error = errno;
    forget_temporary_file(records, candidate);
    if (error != EEXIST) return std::unexpected(error);
  }
  return std::unexpected(EEXIST);
}

}  // namespace

bool entry_exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

std::expected<std::uint64_t, int> free_bytes(const std::string& path) {
  struct statvfs info;
  if (::statvfs(path.c_str(), &info) != 0) return std::unexpected(errno);
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

bool is_special_file(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

std::expected<std::string, FileError> read_regular_file(const std::string& path, std::uint64_t largest, Links links) {
  // Without O_NONBLOCK, opening a named pipe would wait for a writer.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::refuse ? O_NOFOLLOW : 0)));
  if (!fd) return system_error(errno);
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) return system_error(errno);
  if (S_ISDIR(info.st_mode)) return system_error(EISDIR);
  if (!S_ISREG(info.st_mode)) return not_regular();
  const auto size = static_cast<std::uint64_t>(info.st_size);
  if (size > largest) return std::unexpected(FileError{.kind = FileError::Kind::too_large, .size = size});
  std::string bytes;
  bytes.reserve(static_cast<size_t>(size));
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return system_error(errno);
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
    // The file grew while it was read.
    if (bytes.size() > largest) return std::unexpected(FileError{.kind = FileError::Kind::too_large, .size = bytes.size()});
  }
  return bytes;
}

CreatedFolders::~CreatedFolders() {
  for (auto folder = created_.rbegin(); folder != created_.rend(); ++folder) {
    if (::rmdir(folder->c_str()) != 0) break;  // no longer empty: something else uses it now
  }
}

std::expected<CreatedFolders, std::string> create_parent_folders(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (parent.empty()) return CreatedFolders();
  // The folders that are missing now, outermost first.
  std::vector<std::string> missing;
  for (std::filesystem::path folder = parent; !folder.empty(); folder = folder.parent_path()) {
    struct stat info;
    if (::lstat(folder.c_str(), &info) == 0) break;
    missing.insert(missing.begin(), folder.string());
    if (folder == folder.parent_path()) break;
  }
  std::error_code error;
  std::filesystem::create_directories(parent, error);
  CreatedFolders created(std::move(missing));
  if (error) return failure(error.value());
  return created;
}

std::expected<void, FileError> replace_file(const std::string& path, std::string_view bytes, const std::filesystem::path& records) {
  const std::string target = replacement_target(path);

  struct stat existing;
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists) {
    if (S_ISDIR(existing.st_mode)) return system_error(EISDIR);
    if (!S_ISREG(existing.st_mode)) return not_regular();
    // A file we may not write stays as it is, as it would with an in-place write.
    if (::access(target.c_str(), W_OK) != 0) return system_error(errno);
  }

  auto sibling = create_sibling(target, records);
  if (!sibling) return system_error(sibling.error());
  auto& [temporary, fd] = *sibling;
  auto discard = [&](int error) {
    ::unlink(temporary.c_str());
    fd.reset();
    forget_temporary_file(records, temporary);
    return system_error(error);
  };

  if (exists && ::fchmod(fd.get(), existing.st_mode & 07777) != 0) return discard(errno);
  if (!write_all(fd.get(), bytes)) return discard(errno);
  if (::fsync(fd.get()) != 0) return discard(errno);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return discard(errno);
  fd.reset();  // the bytes are on disk already (fsync above)
  forget_temporary_file(records, temporary);

  // Make the rename itself durable; a failure here no longer risks the contents.
  UniqueFd folder(::open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder) ::fsync(folder.get());
  return {};
}

}  // namespace platform
