#include "commands/host_commands.h"
#include "platform/files.h"

namespace tesselon {

// Any failure to see the entry (none there, a malformed name, no access) answers false.
Answer exists(const std::string& path) { return platform::entry_exists(path); }

}  // namespace tesselon
