#include "platform/backend/crypto.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <climits>
#include <vector>

namespace backend {

namespace {

const unsigned char* Bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// libcrypto's own reason for the last failure on this thread, which also clears its error queue
// so a later failure does not report this one.
std::string LastError(std::string_view what) {
  std::string text(what);
  const unsigned long code = ERR_get_error();
  if (code != 0) {
    char reason[256];
    ERR_error_string_n(code, reason, sizeof reason);
    text += ": ";
    text += reason;
  }
  ERR_clear_error();
  return text;
}

void AppendHex(std::string& out, const unsigned char* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < size; ++i) out.push_back(kDigits[bytes[i] >> 4]), out.push_back(kDigits[bytes[i] & 15]);
}

}  // namespace

Digest Sha256(std::string_view data) {
  Digest out{};
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), out.data(), &size, EVP_sha256(), nullptr) != 1 || size != out.size())
    throw CryptoError(LastError("SHA-256 failed"));
  return out;
}

Digest HmacSha256(std::string_view key, std::string_view message) {
  // An empty key is a valid HMAC key, but libcrypto reads a null key as "keep the previous one",
  // which a fresh context does not have; point it at a real, empty buffer instead.
  static constexpr unsigned char kNoKey = 0;
  const unsigned char* keyBytes = key.empty() ? &kNoKey : Bytes(key);
  if (key.size() > static_cast<std::size_t>(INT_MAX)) throw CryptoError("HMAC-SHA256: the key is too long");
  Digest out{};
  unsigned int size = 0;
  if (!HMAC(EVP_sha256(), keyBytes, static_cast<int>(key.size()), Bytes(message), message.size(), out.data(), &size) ||
      size != out.size())
    throw CryptoError(LastError("HMAC-SHA256 failed"));
  return out;
}

std::string ToHex(const Digest& digest) {
  std::string out;
  out.reserve(digest.size() * 2);
  AppendHex(out, digest.data(), digest.size());
  return out;
}

std::string Sha256Hex(std::string_view data) { return ToHex(Sha256(data)); }
std::string HmacSha256Hex(std::string_view key, std::string_view message) {
  return ToHex(HmacSha256(key, message));
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    // The same work as a compare of equal lengths that fails, so a wrong length is not told
    // apart from a wrong byte by the time it takes. The result is thrown away.
    (void)CRYPTO_memcmp(a.data(), a.data(), a.size());
    return false;
  }
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string RandomToken(std::size_t bytes) {
  if (bytes > static_cast<std::size_t>(INT_MAX) / 2) throw CryptoError("a random token of that size cannot be made");
  std::vector<unsigned char> raw(bytes);
  if (bytes > 0 && RAND_bytes(raw.data(), static_cast<int>(bytes)) != 1) {
    OPENSSL_cleanse(raw.data(), raw.size());
    throw CryptoError(LastError("the random source failed; no token was made"));
  }
  std::string out;
  out.reserve(bytes * 2);
  AppendHex(out, raw.data(), raw.size());
  // The token is a secret more often than not; its bytes do not stay behind in freed memory.
  OPENSSL_cleanse(raw.data(), raw.size());
  return out;
}

}  // namespace backend
