#pragma once
// The record of the temporary files this program makes outside its own work folder (an export's
// pieces beside its output, a file's new contents before they take its name). A killed or crashed
// run leaves such files behind, and nothing but this record may say which files they are.
//
// A file is known by what it is, never by where it was: each record holds the identity (device,
// inode and birth, see files.h) taken from the file the program had just created, beside its plain
// absolute path and the program instance that made it: the machine, the boot, the process id and
// the process's start, so that a process id the system later hands to another program is not
// mistaken for the owner. A record is written whole and synced before its file is used; a crash in
// the instant between creating a file and recording it leaves that file, empty, unrecorded and
// untouched. Several running copies of the program share the folder, on one machine or on several
// sharing a home folder; a copy removes only the files of owners on its own machine that are no
// longer running, and only while the file at the recorded path is still the one recorded: a user's
// file put there since, of any name, is never touched. A record that cannot be read whole is left
// alone.

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/files.h"
#include "platform/unique_fd.h"

namespace platform {

// One running program, told apart from every other that has had or will have the same id, on
// this machine or another.
struct ProcessIdentity {
  pid_t pid = 0;
  std::uint64_t started = 0;  // clock ticks after boot (field 22 of /proc/<pid>/stat)
  std::string boot;           // /proc/sys/kernel/random/boot_id
  std::string machine;        // /etc/machine-id
  bool operator==(const ProcessIdentity&) const = default;
};

// The identity of the process `pid` as it runs now; nothing when no such process runs.
std::optional<ProcessIdentity> identity_of(pid_t pid);

// This program's own identity.
ProcessIdentity this_process();

// The start field of the text of a /proc/<pid>/stat file; nothing when the text is not of that
// form or the number does not fit.
std::optional<std::uint64_t> start_ticks_from_stat(std::string_view stat_text);

// The identity of the regular file `path` names itself (a link is not followed); nothing for
// anything else.
std::optional<FileIdentity> regular_file_identity(const std::string& path);

// Removes `path` only while it names the file `identity` (a link is not followed); true when that
// file is gone from there (or nothing is there).
bool remove_if_identical(const std::string& path, const FileIdentity& identity);

// Records that `owner` made the file `identity` at `path`, which must be plain and absolute. The
// record is on disk, whole, when this returns.
std::expected<void, std::string> record_temporary_file(const std::filesystem::path& records, const std::string& path,
                                                       const FileIdentity& identity, const ProcessIdentity& owner = this_process());

// Removes this program's record of the file `identity`, once it is renamed or removed.
void forget_temporary_file(const std::filesystem::path& records, const FileIdentity& identity);

// The identity of the file at `path` when this running program recorded making it there, and it
// is still that file; nothing otherwise.
std::optional<FileIdentity> own_temporary_file(const std::filesystem::path& records, const std::string& path);

// A file this program has just created and recorded. Unless kept, or handed on by a rename, it is
// removed with its record when this goes: a write or a job that ends early leaves nothing.
class TemporaryFile {
public:
  // Creates `path`, which must not exist yet, with `mode` (before the umask), and records it.
  // Fails with the system's error number.
  static std::expected<TemporaryFile, int> create(const std::filesystem::path& records, const std::string& path, mode_t mode);

  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&&) = delete;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile();

  const std::string& path() const { return path_; }
  int fd() const { return fd_.get(); }
  void close() { fd_.reset(); }
  // The file stays, recorded, for a later command to rename or remove.
  void keep() { done_ = true; }
  // Renames the file over `target` and forgets its record, unless something else took its place.
  std::expected<void, int> rename_over(const std::string& target);

private:
  TemporaryFile(std::filesystem::path records, std::string path, FileIdentity identity, UniqueFd fd)
      : records_(std::move(records)), path_(std::move(path)), identity_(identity), fd_(std::move(fd)) {}

  std::filesystem::path records_;
  std::string path_;
  FileIdentity identity_;
  UniqueFd fd_;
  bool done_ = false;
};

// Removes every recorded file whose owner ran on this machine and is no longer running, while it
// is still the file recorded, and then its record. Failures are ignored: the next sweep tries again.
void remove_abandoned_temporary_files(const std::filesystem::path& records);

}  // namespace platform
