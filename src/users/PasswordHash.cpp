#include "users/PasswordHash.h"

#include <sodium.h>

#include <array>

#include "base/Errors.h"
#include "base/Resources.h"

namespace korvel {
namespace {

// libsodium's own start: thread-safe, and repeated calls do nothing.
void InitSodium() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw EMObject(Str(RS::rsuserhashfailed));
}

TPasswordHashCost& CurrentCost() {
  static TPasswordHashCost cost = InteractivePasswordHashCost();
  return cost;
}

constexpr std::string_view kPrefix = crypto_pwhash_argon2id_STRPREFIX;

}  // namespace

TPasswordHashCost InteractivePasswordHashCost() {
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

TPasswordHashCost MinimalPasswordHashCost() {
  return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

TPasswordHashCost SetPasswordHashCost(TPasswordHashCost cost) {
  const TPasswordHashCost previous = CurrentCost();
  CurrentCost() = cost;
  return previous;
}

std::string MakePasswordVerifier(std::string_view password) {
  InitSodium();
  std::array<char, crypto_pwhash_STRBYTES> out{};
  const TPasswordHashCost cost = CurrentCost();
  if (crypto_pwhash_str_alg(out.data(), password.data(), password.size(), cost.OpsLimit,
                            cost.MemLimit, crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw EMObject(Str(RS::rsuserhashfailed));
  return std::string(out.data());
}

bool CheckPasswordVerifier(const std::string& verifier, std::string_view password) {
  if (!IsPasswordVerifier(verifier)) return false;
  InitSodium();
  return crypto_pwhash_str_verify(verifier.c_str(), password.data(), password.size()) == 0;
}

bool IsPasswordVerifier(const std::string& text) {
  if (text.size() >= crypto_pwhash_STRBYTES || text.compare(0, kPrefix.size(), kPrefix) != 0)
    return false;
  InitSodium();
  // -1: not a well-formed verifier; 0 or 1: one (made at this cost or another).
  const TPasswordHashCost cost = CurrentCost();
  return crypto_pwhash_str_needs_rehash(text.c_str(), cost.OpsLimit, cost.MemLimit) != -1;
}

}  // namespace korvel
