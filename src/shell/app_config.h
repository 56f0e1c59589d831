#pragma once
// The application configuration the shell runs from: identity, windows, command grants, the
// local-file scope and the embedded files. Assembled once at start-up, read-only afterwards.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/embedded_file.h"

namespace shell {

struct AppIdentity {
  std::string product_name;
  std::string version;
  std::string identifier;   // reverse-domain; names the per-user folders
  std::string description;
};

struct WindowSettings {
  std::string label = "main";
  std::string start_page = "index.html";
  std::string title;
  int width = 800;
  int height = 600;
  std::optional<int> min_width;
  std::optional<int> min_height;
  bool resizable = true;
  bool centered = false;
  bool file_drop = true;       // files dropped on the window arrive as shell events with paths
  // There is no page-zoom setting: the web view has no zoom keys or wheel zoom of its own, and the
  // shell adds none, so Ctrl with plus, minus or the wheel reaches the page's own handlers.
};

// One command a window may call: the full name ("plugin:dialog|open") and a glob over window
// labels. Every grant here is for the program's own pages (the local context) only.
struct Grant {
  std::string_view command;
  std::string_view window_pattern;
};

// Glob patterns ("**" any path) of the local files the media server may serve: a path must match
// an allowed pattern and no denied one.
struct LocalFileScope {
  std::span<const std::string_view> allow;
  std::span<const std::string_view> deny;
};

struct AppConfig {
  AppIdentity identity;
  std::vector<WindowSettings> windows;
  std::span<const Grant> grants;                 // sorted by command
  LocalFileScope local_file_scope;
  std::string_view permission_manifests;         // the manifests the grants were resolved from (JSON)
  EmbeddedTable assets;                          // the web interface
  EmbeddedTable icons;                           // window icons (PNG), any sizes, may be empty
};

}  // namespace shell
