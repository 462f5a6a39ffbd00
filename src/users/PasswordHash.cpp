/*
 * Makes and checks password verifiers, the self-describing Argon2id strings of libsodium. New ones
 * are made at a process-wide cost that SetPasswordHashCost can change; checking uses the cost
 * written in the verifier itself. That cost is therefore parsed and bounded here before libsodium
 * computes a hash from it.
 */
#include "users/PasswordHash.h"

#include <sodium.h>

#include <array>
#include <charconv>

#include "base/Errors.h"
#include "base/Resources.h"

namespace korvel {
namespace {

// libsodium's own start: thread-safe, and repeated calls do nothing.
void InitSodium() {
  // Runs once per process: a failed start is remembered, and each later call throws too.
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw EMObject(Str(RS::rsuserhashfailed));
}

TPasswordHashCost& CurrentCost() {
  static TPasswordHashCost cost = InteractivePasswordHashCost();
  return cost;
}

constexpr std::string_view kPrefix = crypto_pwhash_argon2id_STRPREFIX;

// The number that starts `text` up to `end` (digits only, at most ten); `text` then starts
// after `end`. False when there is no such number.
bool TakeNumber(std::string_view& text, char end, std::uint64_t& value) {
  const std::size_t at = text.find(end);
  // Ten digits at most keep the number below 10^10, so the product of memory and passes in
  // PasswordVerifierCostAllowed fits 64 bits.
  if (at == 0 || at > 10 || at == std::string_view::npos) return false;
  const auto [ptr, error] = std::from_chars(text.data(), text.data() + at, value);
  // Parsing must reach `end` exactly, so "12x," is refused. From "65536,t=2" with ',' the value is
  // 65536 and "t=2" is left.
  if (error != std::errc() || ptr != text.data() + at) return false;
  text.remove_prefix(at + 1);
  return true;
}

// The cost written in a verifier: "$argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$...".
bool ReadCost(std::string_view text, std::uint64_t& memoryKiB, std::uint64_t& passes,
              std::uint64_t& lanes) {
  constexpr std::string_view kVersion = "v=19$m=";
  if (!text.starts_with(kPrefix)) return false;
  text.remove_prefix(kPrefix.size());
  if (!text.starts_with(kVersion)) return false;
  text.remove_prefix(kVersion.size());
  if (!TakeNumber(text, ',', memoryKiB) || !text.starts_with("t=")) return false;
  text.remove_prefix(2);
  if (!TakeNumber(text, ',', passes) || !text.starts_with("p=")) return false;
  text.remove_prefix(2);
  return TakeNumber(text, '$', lanes);
}

}  // namespace

// With libsodium's interactive cost of 2 passes and 64 MiB, the ceiling is 262144 KiB and the
// budget 262144 * 2 = 524288. A verifier with 65536 KiB may thus have 8 passes but not 9, and one
// with the full 262144 KiB only 2.
bool PasswordVerifierCostAllowed(std::string_view verifier) {
  std::uint64_t memoryKiB = 0, passes = 0, lanes = 0;
  if (!ReadCost(verifier, memoryKiB, passes, lanes)) return false;
  const TPasswordHashCost most = MostPasswordHashCost();
  const std::uint64_t mostKiB = most.MemLimit / 1024;
  // The work is about memory times passes: a verifier may spend its budget either way.
  return lanes == 1 && passes >= 1 && memoryKiB >= 8 && memoryKiB <= mostKiB &&
         memoryKiB * passes <= mostKiB * most.OpsLimit;
}

// Tests the prefix alone; a text that passes may still be malformed or too costly, which
// IsPasswordVerifier finds out.
bool LooksLikePasswordVerifier(std::string_view text) { return text.starts_with(kPrefix); }

TPasswordHashCost InteractivePasswordHashCost() {
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

TPasswordHashCost MostPasswordHashCost() {
  const TPasswordHashCost own = InteractivePasswordHashCost();
  return {own.OpsLimit, own.MemLimit * 4};
}

TPasswordHashCost MinimalPasswordHashCost() {
  return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

// Affects verifiers made from now on. The former cost is returned so that a caller can put it
// back.
TPasswordHashCost SetPasswordHashCost(TPasswordHashCost cost) {
  const TPasswordHashCost previous = CurrentCost();
  CurrentCost() = cost;
  return previous;
}

std::string MakePasswordVerifier(std::string_view password) {
  if (password.size() > kMaxPasswordBytes)
    throw EMObject(
        FormatRes(RS::rsuserpasswordtoolong, static_cast<std::int64_t>(kMaxPasswordBytes)));
  InitSodium();
  std::array<char, crypto_pwhash_STRBYTES> out{};
  const TPasswordHashCost cost = CurrentCost();
  // The salt is random, so the same password gives a different verifier each time; compare with
  // CheckPasswordVerifier, not as strings.
  if (crypto_pwhash_str_alg(out.data(), password.data(), password.size(), cost.OpsLimit,
                            cost.MemLimit, crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw EMObject(Str(RS::rsuserhashfailed));
  // The result ends at its first zero byte, which leaves out the array's padding.
  return std::string(out.data());
}

bool CheckPasswordVerifier(const std::string& verifier, std::string_view password) {
  // A password too long to have been hashed is simply a mismatch here, not an error. The verifier
  // is tested first because verifying spends the memory and passes it names.
  if (password.size() > kMaxPasswordBytes || !IsPasswordVerifier(verifier)) return false;
  InitSodium();
  return crypto_pwhash_str_verify(verifier.c_str(), password.data(), password.size()) == 0;
}

bool IsPasswordVerifier(const std::string& text) {
  // crypto_pwhash_STRBYTES counts the terminating zero, so the text itself must be shorter.
  if (text.size() >= crypto_pwhash_STRBYTES || !PasswordVerifierCostAllowed(text)) return false;
  InitSodium();
  // -1: not a well-formed verifier; 0 or 1: one (made at this cost or another).
  const TPasswordHashCost cost = CurrentCost();
  return crypto_pwhash_str_needs_rehash(text.c_str(), cost.OpsLimit, cost.MemLimit) != -1;
}

}  // namespace korvel
