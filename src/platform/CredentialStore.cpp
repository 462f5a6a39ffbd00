/*
 * Keeps secrets in the system's own store, through the Windows credential calls or libsecret, with
 * the build choosing which implementation exists. Each operation turns the two names into the
 * system's lookup key, makes one blocking call and maps its outcome to a status. Callers come in
 * through Current, which answers the installed store or else a single system store made on first
 * use. That one instance serves the whole process, so what it remembers about a failed libsecret
 * call holds for later callers too.
 */
#include "platform/CredentialStore.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// wincred.h needs the types of windows.h.
#include <wincred.h>

#include "base/Text.h"
#else
#include <libsecret/secret.h>
#endif

namespace korvel {

namespace {

#ifdef _WIN32

// The credential vault: one generic credential per secret, its target "application/item".
class TSystemCredentialStore final : public TCredentialStore {
 public:
  TCredentialStatus Load(std::string_view application, std::string_view item,
                         std::string& secret) override {
    const std::u16string target = Target(application, item);
    PCREDENTIALW credential = nullptr;
    // The error code is read straight after the failed call, before another system call can
    // replace it; `secret` is still untouched here.
    if (!::CredReadW(reinterpret_cast<LPCWSTR>(target.c_str()), CRED_TYPE_GENERIC, 0, &credential))
      return ::GetLastError() == ERROR_NOT_FOUND ? TCredentialStatus::NotFound
                                                 : TCredentialStatus::Unavailable;
    // The blob has a length and no terminator, so it is copied by size. The copy must come before
    // CredFree, which releases the blob together with the structure.
    secret.assign(reinterpret_cast<const char*>(credential->CredentialBlob),
                  credential->CredentialBlobSize);
    ::CredFree(credential);
    return TCredentialStatus::Done;
  }

  TCredentialStatus Save(std::string_view application, std::string_view item,
                         std::string_view secret) override {
    // The structure takes non-const pointers, hence the writable copies of target and secret; both
    // must live until CredWriteW returns.
    std::u16string target = Target(application, item);
    std::string blob(secret);
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = reinterpret_cast<LPWSTR>(target.data());
    credential.CredentialBlobSize = static_cast<DWORD>(blob.size());
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(blob.data());
    // This persistence keeps the credential across logons of the same user on this computer.
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    return ::CredWriteW(&credential, 0) ? TCredentialStatus::Done : TCredentialStatus::Unavailable;
  }

  TCredentialStatus Remove(std::string_view application, std::string_view item) override {
    const std::u16string target = Target(application, item);
    if (::CredDeleteW(reinterpret_cast<LPCWSTR>(target.c_str()), CRED_TYPE_GENERIC, 0))
      return TCredentialStatus::Done;
    return ::GetLastError() == ERROR_NOT_FOUND ? TCredentialStatus::NotFound
                                               : TCredentialStatus::Unavailable;
  }

 private:
  static std::u16string Target(std::string_view application, std::string_view item) {
    return Utf8ToUtf16(std::string(application) + "/" + std::string(item));
  }
};

#else

// The Secret Service: one item per secret, found by the attributes "application" and "item"
// of the schema "org.korvel.Credential", in the default collection.
class TSystemCredentialStore final : public TCredentialStore {
 public:
  TCredentialStatus Load(std::string_view application, std::string_view item,
                         std::string& secret) override {
    if (unreachable_) return TCredentialStatus::Unavailable;
    // libsecret reads zero-terminated strings, which a string_view does not promise, so the names
    // are copied first. The null after the last pair ends the attribute list.
    const std::string app(application), name(item);
    GError* error = nullptr;
    gchar* found = secret_password_lookup_sync(Schema(), nullptr, &error, "application",
                                               app.c_str(), "item", name.c_str(), nullptr);
    // The error is tested first because a null result alone means only that no item matched.
    if (error) return Failed(error);
    if (!found) return TCredentialStatus::NotFound;
    secret = found;
    secret_password_free(found);
    return TCredentialStatus::Done;
  }

  TCredentialStatus Save(std::string_view application, std::string_view item,
                         std::string_view secret) override {
    if (unreachable_) return TCredentialStatus::Unavailable;
    const std::string app(application), name(item), value(secret);
    // The label is what a keyring manager shows, such as "Korvel mail"; lookups go by the two
    // attributes and ignore it.
    const std::string label = app + " " + name;
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(
        Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.c_str(), nullptr, &error,
        "application", app.c_str(), "item", name.c_str(), nullptr);
    if (error) return Failed(error);
    return stored ? TCredentialStatus::Done : TCredentialStatus::Unavailable;
  }

  TCredentialStatus Remove(std::string_view application, std::string_view item) override {
    if (unreachable_) return TCredentialStatus::Unavailable;
    const std::string app(application), name(item);
    GError* error = nullptr;
    const gboolean removed = secret_password_clear_sync(Schema(), nullptr, &error, "application",
                                                        app.c_str(), "item", name.c_str(), nullptr);
    if (error) return Failed(error);
    // A false result without an error means that nothing matched.
    return removed ? TCredentialStatus::Done : TCredentialStatus::NotFound;
  }

 private:
  static const SecretSchema* Schema() {
    // Built once and kept for the whole run. The value initialization leaves the remaining
    // attribute names null, which ends the list after the second.
    static const SecretSchema schema = [] {
      SecretSchema s{};
      s.name = "org.korvel.Credential";
      s.flags = SECRET_SCHEMA_NONE;
      s.attributes[0].name = "application";
      s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
      s.attributes[1].name = "item";
      s.attributes[1].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
      return s;
    }();
    return &schema;
  }

  // Takes over the error and frees it. The flag is never reset, so after an error of whatever kind
  // later calls on this object return before they reach the service.
  TCredentialStatus Failed(GError* error) {
    g_error_free(error);
    unreachable_ = true;
    return TCredentialStatus::Unavailable;
  }

  bool unreachable_ = false;
};

#endif

// Answers a reference so that Install can replace the pointer; the local static exists from the
// first call on, whatever the initialization order of other files.
std::unique_ptr<TCredentialStore>& Installed() {
  static std::unique_ptr<TCredentialStore> store;
  return store;
}

}  // namespace

// The reference must not be kept across a call of Install, which destroys the store installed
// before.
TCredentialStore& TCredentialStore::Current() {
  if (Installed()) return *Installed();
  static TSystemCredentialStore system;
  return system;
}

void TCredentialStore::Install(std::unique_ptr<TCredentialStore> store) {
  // A null pointer makes the test in Current fail, so the same system store answers again, with
  // its unreachable mark as it was.
  Installed() = std::move(store);
}

}  // namespace korvel
