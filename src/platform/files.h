#pragma once
// Reading and writing whole files, with the system's error texts.

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Whether `path` is absolute and has no "." or ".." step, so that it names what it spells.
bool is_plain_absolute_path(const std::string& path);

// True when the file system can report the entry's attributes (following links).
bool entry_exists(const std::string& path);

// True when the entry exists (following links) and is neither a regular file nor a folder: a pipe,
// a device or a socket, which a reader may wait on for ever.
bool is_special_file(const std::string& path);

// Bytes an ordinary user may still write on the file system that holds `path` (a folder or a
// file), or the system's error number.
std::expected<std::uint64_t, int> free_bytes(const std::string& path);

// Why a whole file could not be read or written.
struct FileError {
  enum class Kind {
    system,       // the system refused: `os_error` holds its error number
    not_regular,  // the entry is a pipe, a device or a socket, which would block or never end
    too_large,    // the file holds more than the caller's limit: `size` is how much
  };
  Kind kind = Kind::system;
  int os_error = 0;
  std::uint64_t size = 0;
};

// Whether a read follows a symbolic link to the file it names, or refuses it (the system's "Too
// many levels of symbolic links").
enum class Links { follow, refuse };

// The whole file's bytes. Only a regular file is read (a folder fails with the system's "Is a
// directory"), and only up to `largest` bytes: a bigger file is refused before it is read.
std::expected<std::string, FileError> read_regular_file(const std::string& path, std::uint64_t largest,
                                                        Links links = Links::follow);

// What a file or folder is, wherever it is named from: its device and inode, and its birth where
// the file system tells it (0 where not), since an inode number freed by a removal is soon handed
// to the next new file.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t born = 0;  // nanoseconds after the epoch
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the entry `path` names and whether it is a regular file or a folder, a link not
// followed; nothing when there is no such entry (with errno set).
struct EntryIdentity {
  FileIdentity identity;
  bool regular = false;
  bool folder = false;
};
std::optional<EntryIdentity> entry_identity(const std::string& path);

// The identity of an open file.
std::optional<FileIdentity> open_file_identity(int fd);

// A folder one write created, and what it is.
struct CreatedFolder {
  std::string path;
  FileIdentity identity;
};

// The folders one write created. Unless the write succeeded and called keep(), they are removed
// again when this goes, deepest first and only while empty and still the folders created, so a
// failed write leaves no trace.
class CreatedFolders {
public:
  CreatedFolders() = default;
  explicit CreatedFolders(std::vector<CreatedFolder> created) : created_(std::move(created)) {}
  CreatedFolders(CreatedFolders&& other) noexcept : created_(std::move(other.created_)) { other.created_.clear(); }
  CreatedFolders& operator=(CreatedFolders&&) = delete;
  CreatedFolders(const CreatedFolders&) = delete;
  CreatedFolders& operator=(const CreatedFolders&) = delete;
  ~CreatedFolders();

  void keep() { created_.clear(); }

private:
  std::vector<CreatedFolder> created_;  // outermost first
};

// Creates the folder part of `path` and every missing folder above it.
std::expected<CreatedFolders, std::string> create_parent_folders(const std::string& path);

// Replaces the file's contents by `bytes` so that the file holds either its old or its new
// contents, whatever fails or crashes meanwhile: the bytes go into a new file beside it, are
// flushed to disk, and that file is renamed over the target. An existing file keeps its
// permissions; a link is followed and the file it names is replaced. Only a regular file is
// replaced. The new file is recorded in `records` while it exists (see temporary_files.h), so a
// write killed half-way leaves nothing that the next sweep does not remove, and only that file,
// known by its identity, ever takes the target's name.
std::expected<void, FileError> replace_file(const std::string& path, std::string_view bytes, const std::filesystem::path& records);

}  // namespace platform
