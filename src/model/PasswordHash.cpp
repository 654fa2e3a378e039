/*
 * Hashes and checks passwords with libsodium's Argon2id string functions, starting the library
 * once on first use; any failure gives an empty hash or a false check.
 */
#include "model/PasswordHash.h"

#include <sodium.h>

#include <mutex>

namespace {

bool SodiumReady() {
  static std::once_flag once;
  static bool ready = false;
  // The outcome of the first sodium_init is kept, so a failed start is not retried.
  std::call_once(once, [] { ready = sodium_init() >= 0; });
  return ready;
}

constexpr std::string_view kArgon2idPrefix = "$argon2id$";

}  // namespace

std::string HashPassword(std::string_view password) {
  if (!SodiumReady()) return {};
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
    return {};
  return out;
}

bool VerifyPassword(std::string_view hash, std::string_view password) {
  // A string of crypto_pwhash_STRBYTES or more cannot have come from HashPassword's buffer.
  if (!SodiumReady() || !IsPasswordHash(hash) || hash.size() >= crypto_pwhash_STRBYTES) return false;
  // libsodium wants a terminated string.
  const std::string terminated(hash);
  return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

bool IsPasswordHash(std::string_view value) { return value.starts_with(kArgon2idPrefix); }
