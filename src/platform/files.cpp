#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
// file (see temporary_files.h). Its name is short whatever the target's is (a name of 255 bytes
// still has a sibling), and starts with a dot so that folder views hide it.
std::expected<TemporaryFile, int> create_sibling(const std::string& target, const std::filesystem::path& records) {
  const std::string folder = folder_of(target);
  static thread_local std::mt19937_64 random{std::random_device{}()};
  for (int attempt = 0; attempt < 64; ++attempt) {
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, random(), 16);
    // 0666 before the umask: the same mode a plainly created file gets.
    auto created = TemporaryFile::create(records, folder + "/.tesselon-" + std::string(digits, end) + ".tmp", 0666);
    if (created || created.error() != EEXIST) return created;
  }
  return std::unexpected(EEXIST);
}

}  // namespace

bool is_plain_absolute_path(const std::string& path) {
  if (!path.starts_with('/')) return false;
  size_t start = 1;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string_view step = std::string_view(path).substr(start, end - start);
    if (step == "." || step == "..") return false;
    start = end + 1;
  }
  return true;
}

namespace {

std::optional<EntryIdentity> statx_identity(int folder, const char* path, int flags) {
  struct statx info;
  if (::statx(folder, path, flags | AT_STATX_SYNC_AS_STAT, STATX_TYPE | STATX_INO | STATX_BTIME, &info) != 0) return std::nullopt;
  const std::int64_t born =
      (info.stx_mask & STATX_BTIME) != 0 ? info.stx_btime.tv_sec * std::int64_t{1'000'000'000} + info.stx_btime.tv_nsec : 0;
  return EntryIdentity{
      .identity = {.device = makedev(info.stx_dev_major, info.stx_dev_minor), .inode = info.stx_ino, .born = born},
      .regular = S_ISREG(info.stx_mode),
      .folder = S_ISDIR(info.stx_mode),
  };
}

}  // namespace

std::optional<EntryIdentity> entry_identity(const std::string& path) {
  return statx_identity(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW);
}

std::optional<FileIdentity> open_file_identity(int fd) {
  const auto entry = statx_identity(fd, "", AT_EMPTY_PATH);
  if (!entry) return std::nullopt;
  return entry->identity;
}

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
    // Another folder in its place is not the one created here.
    const auto now = entry_identity(folder->path);
    if (!now || !now->folder || now->identity != folder->identity) break;
    if (::rmdir(folder->path.c_str()) != 0) break;  // no longer empty: something else uses it now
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
  std::vector<CreatedFolder> made;
  for (std::string& folder : missing) {
    const auto made_folder = entry_identity(folder);
    if (!made_folder || !made_folder->folder) break;
    made.push_back({.path = std::move(folder), .identity = made_folder->identity});
  }
  CreatedFolders created(std::move(made));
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
  // Leaving early removes the new file, and only it.
  if (exists && ::fchmod(sibling->fd(), existing.st_mode & 07777) != 0) return system_error(errno);
  if (!write_all(sibling->fd(), bytes)) return system_error(errno);
  if (::fsync(sibling->fd()) != 0) return system_error(errno);
  sibling->close();  // the bytes are on disk already
  if (auto renamed = sibling->rename_over(target); !renamed) return system_error(renamed.error());

  // Make the rename itself durable; a failure here no longer risks the contents.
  UniqueFd folder(::open(folder_of(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder) ::fsync(folder.get());
  return {};
}

}  // namespace platform
