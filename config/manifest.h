#pragma once
// The application manifest as the build generated it (tools/manifestgen from config/tesselon.json
// and config/permissions/): constant data, no set-up.

#include <span>
#include <string_view>
#include <vector>

#include "shell/app_config.h"

namespace tesselon::config {

shell::AppIdentity identity();
std::vector<shell::WindowSettings> windows();
std::span<const shell::Grant> grants();  // resolved at build time, sorted by command
shell::LocalFileScope local_file_scope();
std::string_view permission_manifests();

// The embedded tables (tools/embedgen): the web interface's built files and the window icons.
shell::EmbeddedTable web_assets();
shell::EmbeddedTable window_icons();

}  // namespace tesselon::config
