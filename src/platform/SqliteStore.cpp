#ifndef _WIN32

#include "platform/SqliteStore.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "base/Resources.h"

namespace korvel::registry_detail {
namespace {

constexpr int kApplicationId = 0x4B52564C;  // "KRVL"
constexpr int kSchemaVersion = 1;

constexpr const char* kCreateSchema =
    "CREATE TABLE keys(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL, name TEXT NOT NULL,"
    " folded TEXT NOT NULL, UNIQUE(parent, folded));"
    "CREATE TABLE vals(id INTEGER PRIMARY KEY, keyid INTEGER NOT NULL, name TEXT NOT NULL,"
    " folded TEXT NOT NULL, kind INTEGER NOT NULL, data, UNIQUE(keyid, folded));"
    "PRAGMA application_id = 1263687244;"
    "PRAGMA user_version = 1;";

constexpr const char* kCacheSize = "PRAGMA cache_size = -32768";  // KiB

constexpr const char* kFindChild = "SELECT id FROM keys WHERE parent = ?1 AND folded = ?2";
constexpr const char* kCreateChild = "INSERT INTO keys(parent, name, folded) VALUES(?1, ?2, ?3)";
constexpr const char* kChildNames = "SELECT name FROM keys WHERE parent = ?1 ORDER BY folded, name";
constexpr const char* kDeleteTreeValues =
    "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL"
    " SELECT keys.id FROM keys JOIN sub ON keys.parent = sub.id)"
    " DELETE FROM vals WHERE keyid IN (SELECT id FROM sub)";
constexpr const char* kDeleteTreeKeys =
    "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL"
    " SELECT keys.id FROM keys JOIN sub ON keys.parent = sub.id)"
    " DELETE FROM keys WHERE id IN (SELECT id FROM sub)";
constexpr const char* kGetValue = "SELECT kind, data FROM vals WHERE keyid = ?1 AND folded = ?2";
constexpr const char* kValues = "SELECT folded, kind, data FROM vals WHERE keyid = ?1";
constexpr const char* kValueNames = "SELECT name FROM vals WHERE keyid = ?1 ORDER BY id";
constexpr const char* kSetValue =
    "INSERT INTO vals(keyid, name, folded, kind, data) VALUES(?1, ?2, ?3, ?4, ?5)"
    " ON CONFLICT(keyid, folded) DO UPDATE SET kind = excluded.kind, data = excluded.data";
constexpr const char* kDeleteValue = "DELETE FROM vals WHERE keyid = ?1 AND folded = ?2";

bool CanWrite(const std::filesystem::path& path) { return ::access(path.c_str(), W_OK) == 0; }

// Whether the file is empty or begins as an SQLite database does. SQLite itself takes a
// file shorter than its header for an empty database, and would write over it.
bool EmptyOrDatabase(const std::filesystem::path& path) {
  constexpr std::string_view kHeader("SQLite format 3\0", 16);
  std::ifstream in(path, std::ios::binary);
  char head[16] = {};
  in.read(head, sizeof head);
  const auto got = static_cast<std::size_t>(in.gcount());
  return got == 0 || std::string_view(head, got) == kHeader;
}

}  // namespace

// A prepared statement of the store, reset when it goes out of scope. Texts and blobs are
// bound without a copy: what they view must live as long as the statement.
class SqliteStore::Statement {
 public:
  Statement(SqliteStore& store, const char* sql) : store_(store), stmt_(store.Prepare(sql)) {}
  ~Statement() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, std::int64_t value) {
    Check(sqlite3_bind_int64(stmt_, index, value));
    return *this;
  }
  Statement& BindText(int index, std::string_view text) {
    Check(
        sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC));
    return *this;
  }
  Statement& BindBlob(int index, std::string_view bytes) {
    // A non-null pointer also for no bytes: a null one would bind NULL.
    static const char kNone = 0;
    Check(sqlite3_bind_blob(stmt_, index, bytes.empty() ? &kNone : bytes.data(),
                            static_cast<int>(bytes.size()), SQLITE_STATIC));
    return *this;
  }
  // Answers true when a row is ready, false when the statement is done.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    store_.Fail(rc);
  }
  std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  // A value from the columns kind and data that begin at `column`.
  StoredValue Value(int column) const {
    StoredValue value;
    value.kind = static_cast<std::uint32_t>(Int(column));
    if (value.kind == kKindDWord)
      value.number = static_cast<std::uint32_t>(Int(column + 1));
    else
      value.bytes = Bytes(column + 1);
    return value;
  }
  std::string Bytes(int column) const {
    const void* data = sqlite3_column_blob(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size))
                : std::string();
  }

 private:
  void Check(int rc) {
    if (rc != SQLITE_OK) store_.Fail(rc);
  }

  SqliteStore& store_;
  sqlite3_stmt* stmt_;
};

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, bool wantWrite, bool create,
                                               int busyTimeoutMs) {
  namespace fs = std::filesystem;
  const fs::path file(path);
  const fs::path folder = file.parent_path();
  std::error_code ec;
  const bool exists = fs::exists(file, ec);
  bool canWrite;
  if (exists) {
    canWrite = CanWrite(file) && CanWrite(folder);
  } else {
    if (!create || !wantWrite) return nullptr;
    fs::create_directories(folder, ec);
    if (ec || !CanWrite(folder)) return nullptr;  // no rights: the store cannot be created
    canWrite = true;
  }
  const bool writable = wantWrite && canWrite;
  if (exists && !EmptyOrDatabase(file))
    throw StoreFailure(FormatRes(RS::rsregstorefailed, path, sqlite3_errstr(SQLITE_NOTADB)));

  // A reader opens a file it could write for writing too, though it never writes: only so
  // can SQLite roll back the journal of a writer that died before it committed.
  sqlite3* db = nullptr;
  // A store belongs to one access object, used by one thread at a time: no locks of its own.
  const int flags = (canWrite ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY) |
                    SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    const std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    if (!exists) return nullptr;
    throw StoreFailure(FormatRes(RS::rsregstorefailed, path, reason));
  }
  std::unique_ptr<SqliteStore> store(new SqliteStore(path, db, writable, busyTimeoutMs));
  if (writable) {
    store->Exec("BEGIN IMMEDIATE");
    store->inTransaction_ = true;
  }
  bool empty;
  {
    Statement count(*store, "SELECT count(*) FROM sqlite_master");
    count.Step();
    empty = count.Int(0) == 0;
  }
  if (empty) {
    if (!writable) return nullptr;  // an empty file holds no key
    store->Exec(kCreateSchema);
  } else {
    store->CheckSchema();
  }
  return store;
}

SqliteStore::SqliteStore(std::string path, sqlite3* db, bool writable, int busyTimeoutMs)
    : path_(std::move(path)), db_(db), writable_(writable), busyTimeoutMs_(busyTimeoutMs) {
  sqlite3_busy_timeout(db_, busyTimeoutMs_);
  // Room for the pages of a large tree saved in one transaction, which would otherwise be
  // written out and read back while it runs (taken only as needed).
  sqlite3_exec(db_, kCacheSize, nullptr, nullptr, nullptr);
}

SqliteStore::~SqliteStore() {
  Rollback();
  for (auto& [sql, stmt] : statements_)
    sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

void SqliteStore::CheckSchema() {
  int applicationId = 0;
  int version = 0;
  {
    Statement id(*this, "PRAGMA application_id");
    if (id.Step()) applicationId = static_cast<int>(id.Int(0));
  }
  {
    Statement v(*this, "PRAGMA user_version");
    if (v.Step()) version = static_cast<int>(v.Int(0));
  }
  if (applicationId != kApplicationId || version < 1)
    throw StoreFailure(FormatRes(RS::rsregstoreforeign, path_));
  if (version > kSchemaVersion) throw StoreFailure(FormatRes(RS::rsregstorenewer, path_, version));
}

void SqliteStore::Exec(const char* sql) {
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) Fail(rc);
}

sqlite3_stmt* SqliteStore::Prepare(const char* sql) {
  CheckUsable();
  auto found = statements_.find(sql);
  if (found != statements_.end()) return found->second;
  sqlite3_stmt* stmt = nullptr;
  const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  if (rc != SQLITE_OK) Fail(rc);
  statements_.emplace(sql, stmt);
  return stmt;
}

void SqliteStore::Fail(int rc) {
  const std::string reason = sqlite3_errmsg(db_);
  // Some errors (a full disk, a damaged file) make SQLite roll the transaction back; what
  // follows must not be committed as if the work before had been done.
  if (inTransaction_ && sqlite3_get_autocommit(db_)) {
    inTransaction_ = false;
    broken_ = true;
  }
  if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED)
    throw StoreFailure(FormatRes(RS::rsregstorebusy, path_, busyTimeoutMs_));
  throw StoreFailure(FormatRes(RS::rsregstorefailed, path_, reason));
}

void SqliteStore::CheckUsable() const {
  if (broken_) throw StoreFailure(FormatRes(RS::rsregstorelost, path_));
}

std::optional<KeyId> SqliteStore::FindChild(KeyId parent, std::string_view folded) {
  Statement find(*this, kFindChild);
  find.Bind(1, parent).BindText(2, folded);
  if (!find.Step()) return std::nullopt;
  return find.Int(0);
}

KeyId SqliteStore::CreateChild(KeyId parent, std::string_view name, std::string_view folded) {
  Statement insert(*this, kCreateChild);
  insert.Bind(1, parent).BindText(2, name).BindText(3, folded);
  insert.Step();
  return sqlite3_last_insert_rowid(db_);
}

std::vector<std::string> SqliteStore::ChildNames(KeyId parent) {
  std::vector<std::string> names;
  Statement select(*this, kChildNames);
  select.Bind(1, parent);
  while (select.Step())
    names.push_back(select.Bytes(0));
  return names;
}

void SqliteStore::DeleteTree(KeyId key) {
  {
    Statement values(*this, kDeleteTreeValues);
    values.Bind(1, key);
    values.Step();
  }
  Statement keys(*this, kDeleteTreeKeys);
  keys.Bind(1, key);
  keys.Step();
}

std::optional<StoredValue> SqliteStore::GetValue(KeyId key, std::string_view folded) {
  Statement select(*this, kGetValue);
  select.Bind(1, key).BindText(2, folded);
  if (!select.Step()) return std::nullopt;
  return select.Value(0);
}

std::unordered_map<std::string, StoredValue> SqliteStore::Values(KeyId key) {
  std::unordered_map<std::string, StoredValue> values;
  Statement select(*this, kValues);
  select.Bind(1, key);
  while (select.Step())
    values.emplace(select.Bytes(0), select.Value(1));
  return values;
}

std::vector<std::string> SqliteStore::ValueNames(KeyId key) {
  std::vector<std::string> names;
  Statement select(*this, kValueNames);
  select.Bind(1, key);
  while (select.Step())
    names.push_back(select.Bytes(0));
  return names;
}

void SqliteStore::SetValue(KeyId key, std::string_view name, std::string_view folded,
                           const StoredValue& value) {
  Statement upsert(*this, kSetValue);
  upsert.Bind(1, key).BindText(2, name).BindText(3, folded).Bind(4, value.kind);
  if (value.kind == kKindDWord)
    upsert.Bind(5, value.number);
  else if (value.kind == kKindString)
    upsert.BindText(5, value.bytes);
  else
    upsert.BindBlob(5, value.bytes);
  upsert.Step();
}

bool SqliteStore::DeleteValue(KeyId key, std::string_view folded) {
  Statement remove(*this, kDeleteValue);
  remove.Bind(1, key).BindText(2, folded);
  remove.Step();
  return sqlite3_changes(db_) > 0;
}

void SqliteStore::Commit() {
  CheckUsable();
  if (!inTransaction_) return;
  const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    inTransaction_ = false;
    return;
  }
  const std::string reason = sqlite3_errmsg(db_);
  Rollback();
  if ((rc & 0xFF) == SQLITE_BUSY)
    throw StoreFailure(FormatRes(RS::rsregstorebusy, path_, busyTimeoutMs_));
  throw StoreFailure(FormatRes(RS::rsregstorefailed, path_, reason));
}

void SqliteStore::Rollback() noexcept {
  if (!inTransaction_) return;
  inTransaction_ = false;
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace korvel::registry_detail

#endif  // _WIN32
