#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <regex>

#include "commands/host_commands.h"
#include "commands/stale_parts.h"
#include "platform/os_error.h"

namespace tesselon {
namespace {

// An export's temporary file: its output's name with ".part-" and the job's stamp before the
// extension ("My movie.part-lq3x9_0.mp4"), in the output's folder. Nothing else is renamed or
// removed here, so this command cannot touch any other file.
bool is_part_of(const std::filesystem::path& part, const std::filesystem::path& out) {
  if (part.parent_path() != out.parent_path() || part.extension() != out.extension()) return false;
  const std::string stem = part.stem().string();
  const std::string prefix = out.stem().string() + ".part-";
  static const std::regex stamp("[0-9a-z_]+");
  return stem.starts_with(prefix) && std::regex_match(stem.substr(prefix.size()), stamp);
}

}  // namespace

Answer finish_export(const std::string& part, const std::string& out, bool keep) {
  const std::filesystem::path part_path(part);
  const std::filesystem::path out_path(out);
  if (out_path.filename().empty() || !is_part_of(part_path, out_path)) {
    return std::unexpected("Not an export's temporary file: " + part);
  }
  if (keep) {
    // rename() replaces the earlier file in one step: it is there whole, old or new, at every moment.
    if (std::rename(part.c_str(), out.c_str()) != 0) return std::unexpected(platform::os_error_text(errno));
    // An export into this folder has ended well: what a killed earlier run left here goes now.
    remove_stale_parts(out_path.parent_path(), program_started());
  } else if (std::remove(part.c_str()) != 0 && errno != ENOENT) {
    return std::unexpected(platform::os_error_text(errno));
  }
  return nullptr;
}

}  // namespace tesselon
