/*
 * Turns manifest and capability JSON into two maps, from a full command name to the window
 * patterns it is allowed or denied for. The readers build plain structs and throw on a missing
 * required key; references between manifests are checked only in resolve, so all manifests must be
 * read before it runs. There, each capability's references are expanded depth first through sets
 * down to permissions, which add the capability's windows to the maps. Denials are subtracted once
 * every capability has been expanded, so the order of capabilities does not change the result.
 */
#include "manifest_resolve.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace manifest {
namespace {

std::string hyphenated(std::string command) {
  std::replace(command.begin(), command.end(), '_', '-');
  return command;
}

// A missing key gives an empty list, while an element that is not a string makes get throw.
std::vector<std::string> strings(const Json& json, const char* key) {
  std::vector<std::string> out;
  if (auto it = json.find(key); it != json.end())
    for (const auto& v : *it) out.push_back(v.get<std::string>());
  return out;
}

// Returns a reference into the caller's vector, which must stay unchanged while it is in use; with
// duplicate names the first wins.
const Manifest& find_manifest(const std::vector<Manifest>& manifests, const std::string& name) {
  for (const auto& m : manifests)
    if (m.name == name) return m;
  throw std::runtime_error("unknown permission manifest \"" + name + "\"");
}

}  // namespace

Manifest read_manifest(const Json& json) {
  Manifest m;
  m.name = json.at("name").get<std::string>();
  for (const auto& command : strings(json, "commands")) {
    // Only the identifier is hyphenated: "read_file" gives "allow-read-file", which still allows
    // the command "read_file".
    m.permissions.push_back({"allow-" + hyphenated(command), {command}, {}});
    m.permissions.push_back({"deny-" + hyphenated(command), {}, {command}});
  }
  if (auto it = json.find("permissions"); it != json.end())
    for (const auto& p : *it) m.permissions.push_back({p.at("identifier").get<std::string>(), strings(p, "allow"), strings(p, "deny")});
  if (auto it = json.find("sets"); it != json.end())
    for (const auto& [identifier, members] : it->items())
      m.sets.push_back({identifier, "", members.get<std::vector<std::string>>()});
  return m;
}

std::string plugin_of(const std::string& manifest_name) {
  constexpr std::string_view kCore = "core:";
  return manifest_name.starts_with(kCore) ? manifest_name.substr(kCore.size()) : manifest_name;
}

Capability read_capability(const Json& json) {
  Capability c;
  c.identifier = json.at("identifier").get<std::string>();
  c.windows = strings(json, "windows");
  c.context = json.value("context", std::string("local"));
  c.permissions = strings(json, "permissions");
  if (c.context != "local") throw std::runtime_error("capability " + c.identifier + ": only the local context is supported");
  return c;
}

Resolved resolve(const std::vector<Manifest>& manifests, const std::vector<Capability>& capabilities) {
  Resolved resolved;
  for (const auto& capability : capabilities) {
    std::vector<std::string> stack;  // the sets being expanded, to catch cycles
    // A std::function rather than auto, because the lambda has to call itself by name.
    std::function<void(const Manifest&, const std::string&)> expand = [&](const Manifest& home, const std::string& ref) {
      // "<manifest>:<id>" (split at the last colon, so "core:app:default" is set "default" of "core:app")
      // a bare identifier belongs to `home`.
      const Manifest* manifest = &home;
      std::string id = ref;
      if (auto colon = ref.rfind(':'); colon != std::string::npos) {
        manifest = &find_manifest(manifests, ref.substr(0, colon));
        id = ref.substr(colon + 1);
      }
      std::string full = manifest->name + ":" + id;
      // Sets are searched before permissions, so a set hides a permission with the same
      // identifier.
      for (const auto& set : manifest->sets) {
        if (set.identifier != id) continue;
        // The stack holds only the path from the capability down to here, so a set reached twice
        // through separate branches is fine.
        if (std::find(stack.begin(), stack.end(), full) != stack.end())
          throw std::runtime_error("permission set " + full + " contains itself");
        stack.push_back(full);
        // Bare members are looked up in the manifest that owns the set, not in the one that
        // referred to it.
        for (const auto& member : set.members) expand(*manifest, member);
        stack.pop_back();
        return;
      }
      for (const auto& permission : manifest->permissions) {
        if (permission.identifier != id) continue;
        std::string prefix = "plugin:" + plugin_of(manifest->name) + "|";
        for (const auto& command : permission.allow)
          resolved.allowed[prefix + command].insert(capability.windows.begin(), capability.windows.end());
        for (const auto& command : permission.deny)
          resolved.denied[prefix + command].insert(capability.windows.begin(), capability.windows.end());
        return;
      }
      throw std::runtime_error("unknown permission " + full);
    };
    for (const auto& ref : capability.permissions) {
      // At the top level there is no home manifest to resolve a bare identifier against.
      if (ref.find(':') == std::string::npos)
        throw std::runtime_error("capability " + capability.identifier + ": permission " + ref + " names no manifest");
      expand(find_manifest(manifests, ref.substr(0, ref.rfind(':'))), ref);
    }
  }
  // A command denied for a window pattern is not granted to it.
  for (const auto& [command, windows] : resolved.denied) {
    auto it = resolved.allowed.find(command);
    if (it == resolved.allowed.end()) continue;
    // Patterns are compared as text, not matched as globs: denying "main" removes the entry "main"
    // and leaves "*" in place.
    for (const auto& w : windows) it->second.erase(w);
    if (it->second.empty()) resolved.allowed.erase(it);
  }
  return resolved;
}

}  // namespace manifest
