#pragma once
// Build-time resolution of the permission manifests into the grant list: each capability's
// permission sets are replaced by their members, recursively, and each permission by the commands
// it allows, written "plugin:<plugin>|<command>".

#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace manifest {

using Json = nlohmann::json;

struct Permission {
  std::string identifier;
  std::vector<std::string> allow;
  std::vector<std::string> deny;
};

struct PermissionSet {
  std::string identifier;
  std::string description;
  std::vector<std::string> members;  // a permission or set of this manifest, or "<manifest>:<id>"
};

struct Manifest {
  std::string name;  // "dialog", "core", "core:app"
  std::vector<Permission> permissions;
  std::vector<PermissionSet> sets;
};

// Reads one manifest file's JSON: {name, commands?, permissions?, sets?}. Each entry of
// "commands" adds the permissions allow-<command> and deny-<command> ("_" written as "-").
Manifest read_manifest(const Json& json);

// The plugin a manifest's commands belong to: "core:app" -> "app", "dialog" -> "dialog".
std::string plugin_of(const std::string& manifest_name);

struct Capability {
  std::string identifier;
  std::vector<std::string> windows;      // label globs
  std::string context = "local";
  std::vector<std::string> permissions;  // "<manifest>:<id>"
};

Capability read_capability(const Json& json);

struct Resolved {
  std::map<std::string, std::set<std::string>> allowed;  // command -> window patterns, sorted
  std::map<std::string, std::set<std::string>> denied;
};

// Throws std::runtime_error for an unknown manifest, permission or set, or a set that contains itself.
Resolved resolve(const std::vector<Manifest>& manifests, const std::vector<Capability>& capabilities);

}  // namespace manifest
