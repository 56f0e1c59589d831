#pragma once
// The secrets made at each start: the bridge key the page must present with every command (Z85
// text) and the media server's URL secret, and the constant-time comparison that checks them.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace shell {

// Z85 (ZeroMQ RFC 32) of `bytes`, whose length must be a multiple of four.
std::string z85_encode(std::span<const std::uint8_t> bytes);

// 16 bytes from the system's random source, as 20 Z85 characters.
std::string make_bridge_key();

// Random text for URLs: `bytes` random bytes as lower-case hexadecimal.
std::string make_url_secret(std::size_t bytes);

// Compares a presented secret with the real one in time that does not depend on where they differ.
bool same_secret(std::string_view given, std::string_view expected);

}  // namespace shell
