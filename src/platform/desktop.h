#pragma once
// Handing things to the desktop: links and files to their usual programs, files to the file manager.

#include <expected>
#include <string>

namespace platform {

// Starts `xdg-open` with `target` as its one argument and does not wait for it. Fails with
// "program not found" or the system's description when it cannot be started.
std::expected<void, std::string> open_with_desktop(const std::string& target);

// Shows the entry at `path` selected in the user's file manager (the FileManager1 D-Bus
// service); without one, opens the folder holding it. Blocks for up to a few seconds while the
// file manager answers, so callers keep it off the window's thread. Failures are silent.
void show_in_file_manager(const std::string& path);

}  // namespace platform
