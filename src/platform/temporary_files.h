#pragma once
// The record of the temporary files this program makes outside its own work folder (an export's
// pieces beside its output, a file's new contents before they take its name). A killed or crashed
// run leaves such files behind, and nothing but this record may say which files they are: a file
// that merely looks like one (a user's "Lecture.part-2_1.mp4") is never touched.
//
// Each record is a small file in the records folder naming one temporary file and the program
// instance that made it: its process id with the process's start (ticks since boot) and the
// boot's id, so that a process id the system later hands to another program is not mistaken
// for the owner. Several running copies of the program share the folder; each removes only the
// files of owners that are no longer running.

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// One running program, told apart from every other that has had or will have the same id.
struct ProcessIdentity {
  pid_t pid = 0;
  std::uint64_t started = 0;  // clock ticks after boot (field 22 of /proc/<pid>/stat)
  std::string boot;           // /proc/sys/kernel/random/boot_id
  bool operator==(const ProcessIdentity&) const = default;
};

// The identity of the process `pid` as it runs now; nothing when no such process runs.
std::optional<ProcessIdentity> identity_of(pid_t pid);

// This program's own identity.
ProcessIdentity this_process();

// The start field of the text of a /proc/<pid>/stat file; nothing when the text is not of that
// form or the number does not fit.
std::optional<std::uint64_t> start_ticks_from_stat(std::string_view stat_text);

// Records that this program is making `file`. The record must be in place before the file is,
// so that a crash at any moment leaves no file without a record.
std::expected<void, std::string> record_temporary_file(const std::filesystem::path& records, const std::string& file);

// Records that `file` is made by `owner`: how tests stand in for another running copy.
std::expected<void, std::string> record_temporary_file_of(const std::filesystem::path& records, const std::string& file,
                                                          const ProcessIdentity& owner);

// Removes this program's record of `file`, once the file is renamed or removed.
void forget_temporary_file(const std::filesystem::path& records, const std::string& file);

// Whether this running program recorded `file` as one of its temporary files.
bool is_own_temporary_file(const std::filesystem::path& records, const std::string& file);

// Removes every recorded file whose owner is no longer running, and its record; a recorded path
// that is no longer a regular file (a folder, a link, a pipe) is left as it is. Failures are
// ignored: the next sweep tries again.
void remove_abandoned_temporary_files(const std::filesystem::path& records);

}  // namespace platform
