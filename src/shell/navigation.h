#pragma once
// Which addresses the window may show: only the program's own pages. A remote page would
// otherwise get the bridge; refusing the navigation keeps it out of the window altogether.

#include <string>
#include <string_view>

namespace shell {

inline constexpr std::string_view kAppScheme = "app";
inline constexpr std::string_view kAppHost = "localhost";
inline constexpr std::string_view kAppOrigin = "app://localhost";

// "scheme://host[:port]" of an absolute URL, lower-cased as browsers do; empty when it has none.
std::string origin_of(std::string_view url);

// The program's own pages, and the empty page a web view starts with.
bool is_allowed_navigation(std::string_view url);

// "app://localhost/<page>" for a start page given as a relative path.
std::string app_url(std::string_view page);

}  // namespace shell
