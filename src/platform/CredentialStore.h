// The protected per-user credential store: the Secret Service through libsecret (GNOME
// Keyring, KWallet, KeePassXC ...) on Linux, the user's credential vault on Windows. A secret
// is kept under an application name and an item name; only the user who stored it can read
// it back.
//
// Nothing here writes a secret anywhere else: when no protected store is reachable, the
// operations answer Unavailable and nothing is stored.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace korvel {

enum class TCredentialStatus {
  Done,         // stored, read or removed
  NotFound,     // the store was reached and holds no such secret
  Unavailable,  // no protected store could be reached
};

class TCredentialStore {
 public:
  virtual ~TCredentialStore() = default;

  // Reads the secret kept for (application, item) into `secret` (Done), or leaves it alone.
  virtual TCredentialStatus Load(std::string_view application, std::string_view item,
                                 std::string& secret) = 0;
  // Stores the secret, replacing one kept under the same names.
  virtual TCredentialStatus Save(std::string_view application, std::string_view item,
                                 std::string_view secret) = 0;
  // Removes the secret; NotFound when there was none.
  virtual TCredentialStatus Remove(std::string_view application, std::string_view item) = 0;

  // The process-wide store: the system's, unless another was installed. Once the system's
  // store was found unreachable, it answers Unavailable without asking again for the rest
  // of the run, so an absent service costs its timeout only once.
  static TCredentialStore& Current();
  // Installs another process-wide store (tests install one in memory); null brings back the
  // system's.
  static void Install(std::unique_ptr<TCredentialStore> store);
};

}  // namespace korvel
