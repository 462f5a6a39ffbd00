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
// libsodium's smallest level (1 pass, 8 KiB): only for tests that make many verifiers.
TPasswordHashCost MinimalPasswordHashCost();
// The cost of verifiers made from now on; answers the previous one. Checking a verifier
// always uses the cost written in it.
TPasswordHashCost SetPasswordHashCost(TPasswordHashCost cost);

// A new verifier of the password (a fresh random salt each time); raises EMObject when the
// hash cannot be computed (out of memory).
std::string MakePasswordVerifier(std::string_view password);
// True when `verifier` is a verifier of exactly this password; false for a wrong password
// and for a text that is no verifier.
bool CheckPasswordVerifier(const std::string& verifier, std::string_view password);
// Whether the text has the form of a verifier this module makes (Argon2id).
bool IsPasswordVerifier(const std::string& text);

}  // namespace korvel
