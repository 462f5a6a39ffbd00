// Password verifiers: what the program keeps of a password instead of the password itself.
// A verifier is a salted, deliberately slow hash (Argon2id, libsodium's crypto_pwhash_str):
// a self-describing ASCII text ("$argon2id$v=19$m=65536,t=2,p=1$<salt>$<hash>") from which
// the password cannot be read back, only checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvel {

// The work a new verifier costs: passes over memory and the memory in bytes.
struct TPasswordHashCost {
  std::uint64_t OpsLimit = 0;
  std::size_t MemLimit = 0;
};

// libsodium's interactive level (2 passes, 64 MiB): a login check takes a fraction of a
// second on a desktop, and guessing by brute force costs as much per guess. The default.
TPasswordHashCost InteractivePasswordHashCost();
// The most a stored verifier may cost to check: the interactive level's passes over four
// times its memory (256 MiB), or as much work spread otherwise (more passes over less
// memory). A verifier that asks for more is taken as damaged and never computed, so a
// hostile file cannot make a password check run for minutes or take gigabytes.
TPasswordHashCost MostPasswordHashCost();
// libsodium's smallest level (1 pass, 8 KiB): only for tests that make many verifiers.
TPasswordHashCost MinimalPasswordHashCost();
// The cost of verifiers made from now on; answers the previous one. Checking a verifier
// always uses the cost written in it.
TPasswordHashCost SetPasswordHashCost(TPasswordHashCost cost);

// The longest password taken, in bytes of UTF-8.
inline constexpr std::size_t kMaxPasswordBytes = 1024;

// A new verifier of the password (a fresh random salt each time); raises EMObject when the
// password is longer than kMaxPasswordBytes or the hash cannot be computed (out of memory).
std::string MakePasswordVerifier(std::string_view password);
// True when `verifier` is a verifier of exactly this password; false for a wrong password,
// a password longer than kMaxPasswordBytes and a text that is no verifier (a damaged one,
// or one that costs more than MostPasswordHashCost, is not computed at all).
bool CheckPasswordVerifier(const std::string& verifier, std::string_view password);
// Whether the text has the form of a verifier this module makes (Argon2id) and a cost
// within MostPasswordHashCost.
bool IsPasswordVerifier(const std::string& text);
// Whether the text starts as a verifier does ("$argon2id$"), usable or damaged.
bool LooksLikePasswordVerifier(std::string_view text);
// Whether the cost a verifier states (memory, passes, one lane) is within
// MostPasswordHashCost; false also when the text states no cost.
bool PasswordVerifierCostAllowed(std::string_view verifier);

}  // namespace korvel
