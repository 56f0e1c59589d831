// Grants, glob patterns and the build-time resolution of the permission manifests.
#include <gtest/gtest.h>

#include "config/manifest.h"
#include "manifest_resolve.h"
#include "shell/acl.h"

namespace {

TEST(Glob, MatchesAsPathGlobsDo) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  };
  // The star rows include a star that matches nothing. "**x*" on "x/ax" needs a second try: if the
  // double star takes nothing, the last star is stopped by the slash, so it has to grow to "x/a"
  // before the rest fits.
  const Case cases[] = {
      {"main", "main", true},          {"main", "main2", false},       {"ma*", "main", true},
      {"*", "", true},                 {"*", "a/b", false},            {"**", "/home/me/a b.mp4", true},
      {"/home/**", "/home/me/x", true}, {"/home/*", "/home/me/x", false}, {"/home/*/x", "/home/me/x", true},
      {"m?in", "main", true},          {"?", "/", false},              {"**x*", "x/ax", true},
      {"*.mp4", "clip.mp4", true},     {"*.mp4", "clip.mp4.txt", false}, {"", "", true},
      {"", "a", false},
  };
  for (const auto& c : cases) EXPECT_EQ(shell::glob_match(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
}

TEST(Grants, TheBuiltListGrantsExactlyThePluginCommandsTheWindowNeeds) {
  auto grants = tesselon::config::grants();
  const char* granted[] = {"plugin:app|version", "plugin:app|name", "plugin:app|identifier", "plugin:event|listen",
                           "plugin:event|unlisten", "plugin:dialog|open", "plugin:dialog|save",
                           "plugin:dialog|message", "plugin:tnexport|caps", "plugin:tnexport|write_uri"};
  for (const char* command : granted) EXPECT_TRUE(shell::is_granted(grants, "main", command)) << command;
  // Near misses: another letter case, a trailing space, a name without the plugin prefix, and
  // commands of known plugins that were not granted. Names must match exactly.
  const char* refused[] = {"plugin:window|set_title", "plugin:opener|open_url", "plugin:dialog|ask",
                           "plugin:app|Version", "plugin:tnexport|nope", "tools_info", "plugin:dialog|open "};
  for (const char* command : refused) EXPECT_FALSE(shell::is_granted(grants, "main", command)) << command;
  // A grant belongs to a window label, so a command open to "main" stays closed to another window.
  EXPECT_FALSE(shell::is_granted(grants, "second", "plugin:app|version"));
  // The exact count catches a surplus grant that neither list above names. It has to change
  // together with the permissions given to the window.
  EXPECT_EQ(grants.size(), 25u);  // 3 app + 2 event + 3 dialog + 17 device export
  EXPECT_TRUE(std::is_sorted(grants.begin(), grants.end(),
                             [](const auto& a, const auto& b) { return a.command < b.command; }));
}

// The one form is a lower-case "plugin:", a plugin name, a bar and a command, with neither name
// empty.
TEST(Grants, PluginCommandNamesSplitOnlyInTheirOneForm) {
  auto split = shell::split_plugin_command("plugin:dialog|open");
  ASSERT_TRUE(split);
  EXPECT_EQ(split->plugin, "dialog");
  EXPECT_EQ(split->command, "open");
  for (const char* bad : {"dialog|open", "plugin:dialog", "plugin:|open", "plugin:dialog|", "Plugin:dialog|open"})
    EXPECT_FALSE(shell::split_plugin_command(bad)) << bad;
}

manifest::Manifest manifest_from(const char* json) { return manifest::read_manifest(manifest::Json::parse(json)); }

// "core:default" leads to "core:app:default", whose two permissions become commands of
// "plugin:app": the "core:" part is dropped, and the hyphen in "allow-tauri-name" becomes the
// underscore of the listed command. For the dialog, the permission's own "allow" list decides, so
// "allow-ask" grants "message" and no "ask" command appears.
TEST(ManifestResolution, ExpandsNestedSetsIntoPrefixedCommands) {
  std::vector<manifest::Manifest> manifests = {
      manifest_from(R"({"name":"core","sets":{"default":["core:app:default"]}})"),
      manifest_from(R"({"name":"core:app","commands":["version","tauri_name"],"sets":{"default":["allow-version","allow-tauri-name"]}})"),
      manifest_from(R"({"name":"dialog","permissions":[{"identifier":"allow-ask","allow":["message"]},
                        {"identifier":"allow-open","allow":["open"]}],"sets":{"default":["allow-ask","allow-open"]}})"),
  };
  auto capability = manifest::read_capability(manifest::Json::parse(
      R"({"identifier":"main-window","windows":["main"],"permissions":["core:default","dialog:default"]})"));
  auto resolved = manifest::resolve(manifests, {capability});
  std::vector<std::string> commands;
  for (const auto& [command, windows] : resolved.allowed) {
    commands.push_back(command);
    EXPECT_EQ(windows, std::set<std::string>{"main"});
  }
  // The commands come out sorted by full name: "tauri_name" precedes "version" although the
  // manifest lists them the other way round.
  EXPECT_EQ(commands, (std::vector<std::string>{"plugin:app|tauri_name", "plugin:app|version", "plugin:dialog|message",
                                                "plugin:dialog|open"}));
}

TEST(ManifestResolution, RefusesUnknownNamesCyclesAndDeniesByName) {
  // Wraps a JSON array of permission names in a capability for the window "main", so that each
  // check below differs only in that array.
  auto cap = [](const char* permissions) {
    return manifest::read_capability(manifest::Json::parse(
        std::string(R"({"identifier":"c","windows":["main"],"permissions":)") + permissions + "}"));
  };
  // One manifest serves all the cases: "default" and "loop" name each other, "ok" is a plain
  // grant, and "both" allows and denies the same command.
  std::vector<manifest::Manifest> manifests = {
      manifest_from(R"({"name":"a","commands":["go"],"sets":{"default":["allow-go","a:loop"],"loop":["a:default"],
                        "ok":["allow-go"],"both":["allow-go","deny-go"]}})")};
  EXPECT_THROW(manifest::resolve(manifests, {cap(R"(["a:default"])")}), std::runtime_error);  // cycle
  // First a set missing from a known manifest, then a manifest that does not exist: both are
  // errors, not empty grants.
  EXPECT_THROW(manifest::resolve(manifests, {cap(R"(["a:nothing"])")}), std::runtime_error);
  EXPECT_THROW(manifest::resolve(manifests, {cap(R"(["b:default"])")}), std::runtime_error);
  EXPECT_EQ(manifest::resolve(manifests, {cap(R"(["a:ok"])")}).allowed.size(), 1u);
  // A deny beats an allow of the same command. The command vanishes from the result altogether,
  // and that is not an error.
  EXPECT_TRUE(manifest::resolve(manifests, {cap(R"(["a:both"])")}).allowed.empty());
}

TEST(ManifestResolution, TheShippedManifestsHoldThePermissionsTheWindowIsGiven) {
  // This reads the raw JSON without the resolver. Here a set is an object with its names under
  // "permissions", where the small manifests above use a bare array.
  auto manifests = manifest::Json::parse(tesselon::config::permission_manifests());
  EXPECT_EQ(manifests["dialog"]["permissions"].size(), 10u);
  EXPECT_EQ(manifests["tnexport"]["permissions"].size(), 34u);
  EXPECT_EQ(manifests["dialog"]["sets"]["default"]["permissions"],
            manifest::Json::parse(R"(["allow-message","allow-save","allow-open"])"));
  EXPECT_EQ(manifests["tnexport"]["sets"]["default"]["permissions"][0], "allow-probe");
  // These 17 names match the 17 device export commands counted in the test of the built grants.
  EXPECT_EQ(manifests["tnexport"]["sets"]["default"]["permissions"].size(), 17u);
}

}  // namespace
