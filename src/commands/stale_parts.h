#pragma once
// Temporary export files that an earlier run of the program left behind when it was killed or
// crashed mid-export: nothing else would ever remove them.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace tesselon {

// When the export that named `file` began, if the name is of the program's temporary form
// "<name>.part-<stamp>.<ext>": the stamp is the start in milliseconds since 1970, in base 36, then
// "_" and the job's number, then the piece's own mark ("p3", "s0", "a") when it is one.
std::optional<std::chrono::system_clock::time_point> part_started(const std::filesystem::path& file);

// Removes from `folder` the temporary export files of exports that began before `before` and
// that nothing has written to for a while. Any other file stays as it is; failures are ignored.
void remove_stale_parts(const std::filesystem::path& folder, std::chrono::system_clock::time_point before);

// When this run of the program started.
std::chrono::system_clock::time_point program_started();

}  // namespace tesselon
