// The registry store outside Windows: one SQLite database file per root.
//
// Layout (application_id 0x4B52564C "KRVL", user_version 2):
//
//   keys(id INTEGER PRIMARY KEY, parent, name, folded, UNIQUE(parent, folded))
//       one row per key; parent 0 is the root, which has no row of its own;
//   valuelists(keyid INTEGER PRIMARY KEY, list BLOB)
//       one row per key that holds values (keyid 0: the root's), all of them in one
//       block, encoded as RegistryValueList.h says; kind is the Win32 code (1 string,
//       3 binary, 4 DWORD).
//
// `name` keeps the spelling a key was created with; `folded` is FoldCase(name) and decides
// equality, so names compare without regard to case. Value names likewise keep their
// spelling in the list and are compared by their folded forms.
//
// Version 1 kept one row per value in vals(id INTEGER PRIMARY KEY, keyid, name, folded, kind,
// data, UNIQUE(keyid, folded)), data being TEXT, BLOB or INTEGER by kind. Such a store is
// read as it is, and converted to version 2 in the transaction of the first access object
// that opens it for writing (so the conversion is kept only when that one commits).
//
// Within a transaction the value lists of the keys in use are kept in memory: read once,
// changed there, and written back when the transaction commits (or when more keys are in
// use than are kept). Outside a transaction the list read last is kept while the store's
// data version (which another program's commit changes) stays the same.
//
// A store that stays busy longer than the busy timeout fails; this process then tries it
// only once, without waiting, until it opens again (so a command that reaches a busy store
// several times waits for it once).
//
// Locking: the rollback journal (readers need no write access to the folder, so a store in
// a read-only folder can still be read). A writable store begins its transaction with
// BEGIN IMMEDIATE when it is opened, so two writers queue up instead of deadlocking; a
// writer waits up to the busy timeout for the other. A read-only store keeps no
// transaction: every statement reads the last committed state.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/RegistryValueList.h"

namespace korvel::registry_detail {

using KeyId = std::int64_t;
inline constexpr KeyId kRootKeyId = 0;

// A failure of the store; the message is complete (it names the file).
class StoreFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SqliteStore {
 public:
  // Opens the database at `path`. wantWrite: open it for writing when the file and its
  // folder can be written, and begin the transaction. create: a missing file (and folder) is
  // created, which needs wantWrite. Answers null when the file does not exist and is not
  // created (or cannot be), or when it is an empty file that cannot be written. Raises
  // StoreFailure at once for anything but a regular file (a FIFO, a folder, a link loop) and
  // for a file that is no database, a database of another program; also for a store that
  // stays busy (busyTimeoutMs, or no wait at all after an earlier wait was in vain).
  static std::unique_ptr<SqliteStore> Open(const std::string& path, bool wantWrite, bool create,
                                           int busyTimeoutMs);
  ~SqliteStore();  // rolls back what is not committed
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  const std::string& Path() const { return path_; }
  bool Writable() const { return writable_; }

  std::optional<KeyId> FindChild(KeyId parent, std::string_view folded);
  KeyId CreateChild(KeyId parent, std::string_view name, std::string_view folded);
  std::vector<std::string> ChildNames(KeyId parent);
  // Deletes the key (not the root) with its subkeys and all their values.
  void DeleteTree(KeyId key);

  // The values of the key; valid until the next call of the store.
  const ValueList& Values(KeyId key);
  // Replaces the kind and data of a value of that name, or adds the value.
  void SetValue(KeyId key, std::string_view name, std::string_view folded,
                const StoredValue& value);
  bool DeleteValue(KeyId key, std::string_view folded);

  // Ends the transaction. Commit raises StoreFailure when it fails (and then rolls back).
  // Also the value lists kept in memory are written then.
  void Commit();
  void Rollback() noexcept;

 private:
  class Statement;
  SqliteStore(std::string path, sqlite3* db, bool writable, int busyTimeoutMs, int waitMs);

  void Exec(const char* sql);
  sqlite3_stmt* Prepare(const char* sql);
  [[noreturn]] void Fail(int rc);
  [[noreturn]] void FailBusy();
  // SQLite's busy handler: waits until waitMs_ after the store was first found busy since
  // the last statement that succeeded. (SQLite's own timeout starts over for every lock it
  // waits for, and opening a busy store waits for two, so a 5-second timeout waited 10.)
  static int OnBusy(void* self, int count);
  void CheckUsable() const;
  void CheckSchema();
  void ConvertFromVersion1();
  ValueList ReadValues(KeyId key);
  // The value list of a key in the transaction, read when it is not kept yet.
  struct KeptList {
    ValueList list;
    bool changed = false;
  };
  KeptList& Kept(KeyId key);
  // Writes the changed value lists back and lets all of them go.
  void WriteBack();

  std::string path_;
  sqlite3* db_;
  bool writable_;
  int busyTimeoutMs_;     // the timeout stated in messages
  int waitMs_;            // how long SQLite waits here: busyTimeoutMs_, or 0 after a vain wait
  bool waiting_ = false;  // found busy since the last statement that succeeded; waits until:
  std::chrono::steady_clock::time_point busyDeadline_;
  bool inTransaction_ = false;
  bool broken_ = false;  // an error rolled the transaction back: refuse further work
  int version_ = 0;      // of the layout
  std::unordered_map<KeyId, KeptList> kept_;
  // The list read last outside a transaction, the key and the data version it was read at.
  ValueList scratch_;
  std::optional<KeyId> scratchKey_;
  std::int64_t scratchVersion_ = 0;
  std::map<const char*, sqlite3_stmt*> statements_;
};

}  // namespace korvel::registry_detail
