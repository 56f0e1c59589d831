/*
 * Decides whether a window may call a command, and words the refusals. is_granted narrows the
 * sorted grants to those for one command, then tries their window patterns with glob_match until
 * one fits. Nothing is kept between calls.
 */
#include "shell/acl.h"

#include <algorithm>
#include <vector>

namespace shell {

bool glob_match(std::string_view pattern, std::string_view text) {
  // Dynamic programme over (pattern position, text position); patterns are short.
  const std::size_t P = pattern.size(), T = text.size();
  // reach[t]: the pattern prefix handled so far matches text[0, t).
  std::vector<char> reach(T + 1, 0), next(T + 1, 0);
  reach[0] = 1;
  std::size_t p = 0;
  while (p < P) {
    std::fill(next.begin(), next.end(), 0);
    if (pattern[p] == '*') {
      bool crosses = p + 1 < P && pattern[p + 1] == '*';
      // Once some earlier position is reached, the star stays open and marks each later one. A
      // single star closes after marking the position before a slash: "*" on "ab/c" reaches 0, 1
      // and 2, so the whole text fails, while "**" reaches 4.
      bool open = false;
      for (std::size_t t = 0; t <= T; ++t) {
        if (reach[t]) open = true;
        if (open) next[t] = 1;
        if (t < T && !crosses && text[t] == '/') open = false;
      }
      p += crosses ? 2 : 1;
    } else {
      for (std::size_t t = 0; t < T; ++t)
        if (reach[t] && (pattern[p] == text[t] || (pattern[p] == '?' && text[t] != '/'))) next[t + 1] = 1;
      ++p;
    }
    reach.swap(next);
  }
  return reach[T] != 0;
}

bool is_granted(std::span<const Grant> grants, std::string_view label, std::string_view command) {
  // The binary search needs the grants sorted by command; a command without grants gives an empty
  // range, hence false.
  auto range = std::equal_range(grants.begin(), grants.end(), Grant{command, {}},
                                [](const Grant& a, const Grant& b) { return a.command < b.command; });
  return std::any_of(range.first, range.second,
                     [&](const Grant& g) { return glob_match(g.window_pattern, label); });
}

std::string not_allowed_text(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

std::string not_found_text(std::string_view command) {
  return "Command " + std::string(command) + " not found";
}

std::optional<PluginCommand> split_plugin_command(std::string_view name) {
  constexpr std::string_view kPrefix = "plugin:";
  if (!name.starts_with(kPrefix)) return std::nullopt;
  auto rest = name.substr(kPrefix.size());
  auto bar = rest.find('|');
  // Both halves must be non-empty. The first bar splits, and the views returned point into `name`.
  if (bar == std::string_view::npos || bar == 0 || bar + 1 == rest.size()) return std::nullopt;
  return PluginCommand{rest.substr(0, bar), rest.substr(bar + 1)};
}

}  // namespace shell
