#pragma once
// Hashing for the backend: SHA-256 and HMAC-SHA256, used to keep login secrets and session
// tokens out of the database in the clear and to check store receipts, plus random tokens.
// All of it is OpenSSL's libcrypto underneath; nothing here is hand-rolled.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace backend {

using Digest = std::array<std::uint8_t, 32>;

// Thrown when libcrypto cannot do what was asked, above all when the random source fails: a
// caller about to hand out a secret must stop rather than issue one that could be guessed. The
// text carries libcrypto's reason and never any secret.
class CryptoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

Digest Sha256(std::string_view data);
Digest HmacSha256(std::string_view key, std::string_view message);
std::string ToHex(const Digest& digest);
std::string Sha256Hex(std::string_view data);
std::string HmacSha256Hex(std::string_view key, std::string_view message);
// Compares without an early exit, so the time taken tells nothing about where texts differ. Texts
// of different lengths are unequal; the time then depends on the length of `a` only, so pass the
// expected value (the one whose length is no secret) as `a`.
bool ConstantTimeEquals(std::string_view a, std::string_view b);
// `bytes` random bytes from libcrypto's generator, as lower-case hex. Throws CryptoError when the
// generator fails; it never falls back to a weaker source.
std::string RandomToken(std::size_t bytes = 32);

}  // namespace backend
