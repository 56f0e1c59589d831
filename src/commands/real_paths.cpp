#include <filesystem>
#include <system_error>

#include "commands/host_commands.h"

namespace tesselon {

// Two spellings name one file when their real paths agree: folders and symbolic links resolved
// as far as they exist, the rest (a file not written yet) made plain. A path that cannot be
// resolved is answered as given.
Answer real_paths(const std::vector<std::string>& paths) {
  Json answer = Json::array();
  for (const std::string& path : paths) {
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    answer.push_back(error || path.empty() ? path : resolved.string());
  }
  return answer;
}

}  // namespace tesselon
