/*
 * Collects the generated manifest's parts into one AppConfig; the web assets come from the caller,
 * while the window icons are fetched here.
 */
#include "config/build_context.h"

#include "config/manifest.h"

namespace tesselon::config {

shell::AppConfig build_context(shell::EmbeddedTable assets) {
  shell::AppConfig config;
  config.identity = identity();
  config.windows = windows();
  config.grants = grants();
  config.local_file_scope = local_file_scope();
  config.permission_manifests = permission_manifests();
  config.assets = assets;
  config.icons = window_icons();
  return config;
}

}  // namespace tesselon::config
