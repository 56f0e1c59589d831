/*
 * Keeps, for each pair of window and event name, the listener ids in the order they were added.
 * add and remove change these lists, listeners reads one, and clear drops a window's lists for all
 * events at once.
 */
#include "shell/event_registry.h"

#include <algorithm>

namespace shell {

bool is_valid_event_name(std::string_view name) {
  if (name.empty() || name.size() > 256) return false;
  // Checked byte by byte, so any character outside ASCII fails.
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '/' ||
           c == ':' || c == '_';
  });
}

void EventRegistry::add(const std::string& window, const std::string& event, std::uint64_t listener) {
  auto& ids = listeners_[{window, event}];
  // An id already present is not added twice, so a single remove is enough to end it.
  if (std::find(ids.begin(), ids.end(), listener) == ids.end()) ids.push_back(listener);
}

bool EventRegistry::remove(const std::string& window, const std::string& event, std::uint64_t listener) {
  auto it = listeners_.find({window, event});
  if (it == listeners_.end()) return false;
  auto& ids = it->second;
  auto found = std::find(ids.begin(), ids.end(), listener);
  if (found == ids.end()) return false;
  ids.erase(found);
  // Empty lists are dropped, so the map keeps no entry for an event nobody listens to.
  if (ids.empty()) listeners_.erase(it);
  return true;
}

void EventRegistry::clear(const std::string& window) {
  std::erase_if(listeners_, [&](const auto& entry) { return entry.first.first == window; });
}

std::vector<std::uint64_t> EventRegistry::listeners(const std::string& window, const std::string& event) const {
  auto it = listeners_.find({window, event});
  // Returned as a copy, which stays valid if the registry changes while the caller uses it.
  return it == listeners_.end() ? std::vector<std::uint64_t>{} : it->second;
}

}  // namespace shell
