// Registry access: a tree of keys under two roots (the current user's and the local
// machine's), each key holding named values of three kinds (DWORD, binary, string).
//
// On Windows this is the Win32 registry. Elsewhere it is a store of our own: one SQLite
// database per root (see SqliteStore.h), with the same rules:
//   - key and value names are compared without regard to case (ASCII, Latin-1, Greek and
//     Cyrillic letters), and keep the spelling they were created with;
//   - "\" separates the levels of a key path; "/" is an ordinary character of a key name;
//   - a value keeps its kind: reading it as another kind fails.
//
// A path that begins with "\" is absolute (from the root); any other path is relative to
// the open key, or to the root when no key is open. Empty levels ("\\", a trailing "\")
// are ignored. Errors are ERegistryError, naming the key and the value.
//
// Transactions (the SQLite store only; the Win32 registry writes at once): an access
// object that may write holds one transaction per root, from its first access to that root
// until Close() or its destruction. Destruction commits, unless an exception is leaving
// the scope that destroys it: then the work is rolled back. Call Close() to commit and see
// a failure to commit (a destructor cannot report one). Other programs wait for the
// transaction to end (up to the busy timeout) before they write.
//
//     TRegistry reg;
//     reg.SetRootKey(TRegistryRoot::CurrentUser);
//     if (reg.OpenKey("\\Software\\DOM_QRT", true)) reg.WriteDWord("Count", 3);
//     reg.Close();
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Errors.h"

namespace korvel {

namespace registry_detail {
struct RegistryState;
}

// The roots of the registry.
enum class TRegistryRoot : int { CurrentUser, LocalMachine };

// The kinds of values. Other kinds, which only other programs write on Windows, are
// Unknown; their raw code is in TRegValueInfo::RawKind.
enum class TRegDataType { Unknown, String, Binary, DWord };

// What an access object may do: ReadOnly never creates, writes or deletes anything (and on
// the SQLite store takes no lock that would hold up a writer).
enum class TRegAccess { ReadOnly, AllAccess };

struct TRegValueInfo {
  TRegDataType Type = TRegDataType::Unknown;
  std::uint32_t RawKind = 0;  // the Win32 code: 1 string, 3 binary, 4 DWORD, ...
  std::size_t Size = 0;       // bytes: DWORD 4, binary its length, string its UTF-8 length
};

// A registry operation that failed: a value that is missing, of another kind or larger than
// the buffer, a store that cannot be read or written. Key() is the full name of the key
// ("HKEY_CURRENT_USER\Software\DOM_QRT"; a key named by a "/" path, as the options name
// theirs, by its parts: "HKEY_CURRENT_USER\Software\DOM_QRT\Korvel\Locale" for
// "\/Software/DOM_QRT/Korvel\/Software/DOM_QRT/Korvel/Locale"), ValueName() the value's name
// (empty when the error concerns no value).
class ERegistryError : public Exception {
 public:
  ERegistryError(const std::string& message, std::string key, std::string valueName);
  const std::string& Key() const { return key_; }
  const std::string& ValueName() const { return valueName_; }

 private:
  std::string key_;
  std::string valueName_;
};

// The name of a root as Windows shows it: "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE".
std::string_view RootName(TRegistryRoot root);
// The display name of a kind: "DWORD", "BINARY", "STRING" (Unknown: "KIND n").
std::string DataTypeName(const TRegValueInfo& info);

class TRegistry {
 public:
  // Starts at the current user's root with no key open.
  explicit TRegistry(TRegAccess access = TRegAccess::AllAccess);
  // Commits, or rolls back when an exception is leaving; never throws.
  ~TRegistry();
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  TRegAccess Access() const;
  TRegistryRoot RootKey() const;
  // Closes the open key and switches to another root.
  void SetRootKey(TRegistryRoot root);

  // Whether the key exists; does not change the open key.
  bool KeyExists(std::string_view key);
  // Opens the key, creating missing levels when canCreate is true, and makes it the open
  // key. False when it does not exist (canCreate false) or cannot be created (no rights, a
  // read-only access object, a name longer than 255 characters); the open key is then
  // unchanged. A store that is damaged or not ours raises ERegistryError.
  bool OpenKey(std::string_view key, bool canCreate);
  // No key open afterwards; values are then read and written at the root.
  void CloseKey();
  bool HasCurrentKey() const;
  // The absolute path of the open key ("\Software\DOM_QRT"), spelled as it was opened; "\"
  // for the root itself, "" when no key is open.
  std::string CurrentPath() const;
  // RootName and CurrentPath, every level spelled as it is: "HKEY_CURRENT_USER\Software\DOM_QRT"
  // (errors name a key by the shorter form of ERegistryError::Key()).
  std::string CurrentKeyName() const;

  // The subkeys of the open key, ordered by name without regard to case.
  std::vector<std::string> GetKeyNames();
  // The values of the open key: on the SQLite store in the order they were created, on
  // Windows in the registry's order (wine sorts them by name).
  std::vector<std::string> GetValueNames();
  bool ValueExists(std::string_view name);
  std::optional<TRegValueInfo> GetValueInfo(std::string_view name);

  // Reads fail with ERegistryError when the value is missing or of another kind.
  std::uint32_t ReadDWord(std::string_view name);
  std::int32_t ReadInteger(std::string_view name);  // the DWORD's bits as a signed number
  std::string ReadString(std::string_view name);
  // Copies the binary value into the buffer and answers its size; fails also when the value
  // is larger than the buffer.
  std::size_t ReadBinaryData(std::string_view name, std::span<std::uint8_t> buffer);
  // The whole binary value.
  std::vector<std::uint8_t> ReadBinary(std::string_view name);

  // Writes replace a value of any kind with the same name.
  void WriteDWord(std::string_view name, std::uint32_t value);
  void WriteInteger(std::string_view name, std::int32_t value);
  void WriteString(std::string_view name, std::string_view value);
  void WriteBinaryData(std::string_view name, std::span<const std::uint8_t> data);

  // Deletes the key with all its subkeys and values; false when it does not exist. Closes
  // the open key when it lies inside. The root itself cannot be deleted.
  bool DeleteKey(std::string_view key);
  // False when the value does not exist.
  bool DeleteValue(std::string_view name);

  // Closes the open key and commits the work done so far; the object can be used again (a
  // new transaction begins with its next access). Raises ERegistryError when the commit
  // fails; the work is then rolled back.
  void Close();

  // Where a root is kept: the database file of the SQLite store, or the root's name on
  // Windows.
  static std::string StoreLocation(TRegistryRoot root);
  // How long an access object waits for another program's transaction before it fails
  // (default 5 seconds, or the milliseconds in the environment variable
  // KORVEL_REGISTRY_TIMEOUT_MS). After one wait in vain the process tries that store without
  // waiting until it gets it again. Process-wide; no effect on Windows.
  static void SetBusyTimeout(std::chrono::milliseconds timeout);
  static std::chrono::milliseconds BusyTimeout();

  struct Impl;

 private:
  // The part of Impl that both implementations keep.
  registry_detail::RegistryState& State() const;

  std::unique_ptr<Impl> impl_;
};

}  // namespace korvel
