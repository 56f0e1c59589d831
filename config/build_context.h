#pragma once
// Assembles the application configuration the shell runs from.

#include "shell/app_config.h"

namespace tesselon::config {

shell::AppConfig build_context(shell::EmbeddedTable assets);

}  // namespace tesselon::config
