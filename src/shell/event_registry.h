#pragma once
// Which page listeners want which event, per window. Touched on the main thread only.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// Event names are short words: letters, digits, "-", "/", ":" and "_".
bool is_valid_event_name(std::string_view name);

class EventRegistry {
public:
  void add(const std::string& window, const std::string& event, std::uint64_t listener);
  bool remove(const std::string& window, const std::string& event, std::uint64_t listener);
  // A window that loads a new page forgets the old page's listeners.
  void clear(const std::string& window);
  std::vector<std::uint64_t> listeners(const std::string& window, const std::string& event) const;

private:
  std::map<std::pair<std::string, std::string>, std::vector<std::uint64_t>> listeners_;
};

}  // namespace shell
