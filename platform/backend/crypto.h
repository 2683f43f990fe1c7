#pragma once
// Hashing for the backend: SHA-256 and HMAC-SHA256, used to keep login secrets and session
// tokens out of the database in the clear and to check store receipts, plus random tokens.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace backend {

using Digest = std::array<std::uint8_t, 32>;

Digest Sha256(std::string_view data);
Digest HmacSha256(std::string_view key, std::string_view message);
std::string ToHex(const Digest& digest);
std::string Sha256Hex(std::string_view data);
std::string HmacSha256Hex(std::string_view key, std::string_view message);
// Compares without an early exit, so the time taken tells nothing about where texts differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b);
// `bytes` random bytes from the system's source, as lower-case hex.
std::string RandomToken(std::size_t bytes = 32);

}  // namespace backend
