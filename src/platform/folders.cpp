/*
 * Finds per-user folders from environment variables, with the account entry and fixed paths below
 * the home folder as fallbacks. The XDG lookups ask home_folder() only when their variable gives
 * no absolute path, and its error text passes unchanged up through data_home(), config_home() and
 * app_data_folder(). videos_folder() feeds the text of a settings file to the parser
 * user_dir_from(), which touches no files itself. Nothing is cached, so each call looks everything
 * up again.
 */
#include "platform/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

namespace platform {
namespace {

std::expected<std::filesystem::path, std::string> base_folder(const char* variable, const char* below_home) {
  // An unset, empty or relative value counts as absent and leads to the home folder instead.
  if (const char* value = std::getenv(variable); value && value[0] == '/') return std::filesystem::path(value);
  auto home = home_folder();
  if (!home) return home;
  return *home / below_home;
}

}  // namespace

std::filesystem::path program_folder() {
  std::error_code error;
  std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return executable.parent_path();
}

std::expected<std::filesystem::path, std::string> home_folder() {
  if (const char* home = std::getenv("HOME"); home && home[0] != '\0') return std::filesystem::path(home);
  std::vector<char> buffer(16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  // getpwuid_r returns 0 with found left null when the user has no entry, so both are checked.
  // pw_dir points into buffer; the path copies it before the buffer is freed.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir) {
    return std::filesystem::path(found->pw_dir);
  }
  return std::unexpected(std::string("The home folder could not be determined: HOME is not set"));
}

std::expected<std::filesystem::path, std::string> data_home() { return base_folder("XDG_DATA_HOME", ".local/share"); }

std::expected<std::filesystem::path, std::string> config_home() { return base_folder("XDG_CONFIG_HOME", ".config"); }

std::expected<std::filesystem::path, std::string> app_data_folder(std::string_view identifier) {
  auto base = data_home();
  if (!base) return base;
  return *base / identifier;
}

std::filesystem::path videos_folder() {
  auto home = home_folder();
  if (!home) return {};
  if (auto config = config_home()) {
    std::ifstream file(*config / "user-dirs.dirs", std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened leaves the text empty, which parses to an empty string and
    // falls through to ~/Videos.
    if (file) text << file.rdbuf();
    if (std::string set = user_dir_from(text.str(), "XDG_VIDEOS_DIR", home->string()); !set.empty()) return set;
  }
  // Without a user-dirs entry the desktop's own default is ~/Videos. It is made when missing, so
  // the first export has somewhere to go; a home where it cannot be made gets the home itself.
  const std::filesystem::path videos = *home / "Videos";
  std::error_code error;
  std::filesystem::create_directory(videos, error);
  // This check decides, not the error of the creation, which may be a folder that could not be
  // made.
  if (std::filesystem::is_directory(videos, error)) return videos;
  return std::filesystem::is_directory(*home, error) ? *home : std::filesystem::path{};
}

std::string user_dir_from(std::string_view file_text, std::string_view key, std::string_view home) {
  std::string found;
  size_t start = 0;
  while (start < file_text.size()) {
    size_t end = file_text.find('\n', start);
    if (end == std::string_view::npos) end = file_text.size();
    std::string_view line = file_text.substr(start, end - start);
    start = end + 1;

    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (!line.starts_with(key)) continue;
    line.remove_prefix(key.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // Rejects longer keys that merely begin with this one: XDG_VIDEOS_DIR_OLD leaves _OLD here.
    if (!line.starts_with('=')) continue;
    line.remove_prefix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (!line.starts_with('"')) continue;
    line.remove_prefix(1);

    std::string value;
    bool relative_to_home = false;
    if (line.starts_with("$HOME")) {
      relative_to_home = true;
      line.remove_prefix(5);
      // "$HOMEWORK/x" leaves WORK/x here and is skipped, since it names another variable.
      if (!line.empty() && line.front() != '/' && line.front() != '"') continue;
    } else if (!line.starts_with('/')) {
      continue;
    }
    bool closed = false;
    for (size_t i = 0; i < line.size(); ++i) {
      // An escaped quote joins the value here, before the next branch could take it for the
      // closing one.
      if (line[i] == '\\' && i + 1 < line.size()) {
        value += line[++i];
      } else if (line[i] == '"') {
        closed = true;
        break;
      } else {
        value += line[i];
      }
    }
    if (!closed) continue;
    // With home /home/u, "$HOME/Films/" has the value /Films/ and becomes /home/u/Films/, which
    // the loop below trims to /home/u/Films; a lone / stays.
    found = relative_to_home ? std::string(home) + value : value;  // the last assignment wins, as in the shell
    while (found.size() > 1 && found.back() == '/') found.pop_back();
  }
  return found;
}

}  // namespace platform
