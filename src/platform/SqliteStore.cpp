#ifndef _WIN32

#include "platform/SqliteStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

#include "base/Errors.h"
#include "base/Resources.h"

namespace korvel::registry_detail {
namespace {

constexpr int kApplicationId = 0x4B52564C;  // "KRVL"
constexpr int kSchemaVersion = 2;

// A new store: the keys, its identity and version; then the value lists.
constexpr const char* kCreateSchema =
    "CREATE TABLE keys(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL, name TEXT NOT NULL,"
    " folded TEXT NOT NULL, UNIQUE(parent, folded));"
    "PRAGMA application_id = 1263687244;"
    "PRAGMA user_version = 2;";
constexpr const char* kCreateValueLists =
    "CREATE TABLE valuelists(keyid INTEGER PRIMARY KEY, list BLOB NOT NULL);";

// Value lists kept in memory at most within a transaction, before they are written back.
constexpr std::size_t kKeptLists = 64;

constexpr const char* kCacheSize = "PRAGMA cache_size = -32768";  // KiB

constexpr const char* kFindChild = "SELECT id FROM keys WHERE parent = ?1 AND folded = ?2";
constexpr const char* kCreateChild = "INSERT INTO keys(parent, name, folded) VALUES(?1, ?2, ?3)";
constexpr const char* kChildNames = "SELECT name FROM keys WHERE parent = ?1 ORDER BY folded, name";
constexpr const char* kDeleteTreeValues =
    "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL"
    " SELECT keys.id FROM keys JOIN sub ON keys.parent = sub.id)"
    " DELETE FROM valuelists WHERE keyid IN (SELECT id FROM sub)";
constexpr const char* kDeleteTreeKeys =
    "WITH RECURSIVE sub(id) AS (SELECT ?1 UNION ALL"
    " SELECT keys.id FROM keys JOIN sub ON keys.parent = sub.id)"
    " DELETE FROM keys WHERE id IN (SELECT id FROM sub)";
constexpr const char* kReadList = "SELECT list FROM valuelists WHERE keyid = ?1";
constexpr const char* kWriteList = "REPLACE INTO valuelists(keyid, list) VALUES(?1, ?2)";
constexpr const char* kDeleteList = "DELETE FROM valuelists WHERE keyid = ?1";
// Version 1: one row per value.
constexpr const char* kReadValues1 =
    "SELECT name, folded, kind, data FROM vals WHERE keyid = ?1 ORDER BY id";
constexpr const char* kAllValues1 =
    "SELECT keyid, name, folded, kind, data FROM vals ORDER BY keyid, id";

bool CanWrite(const std::filesystem::path& path) { return ::access(path.c_str(), W_OK) == 0; }

[[noreturn]] void FailWith(const std::string& path, const std::string& reason) {
  throw StoreFailure(FormatRes(RS::rsregstorefailed, path, reason));
}

// Whether there is a file at `path`; false when there is none, or none that may be reached
// (its folder missing, a file in the way, a folder without rights: a store that cannot be
// opened or created, as the Windows registry refuses a key). Anything but a regular file (a
// folder, a FIFO, a device) and every other failure to look at it (a link loop) raise:
// SQLite would block on a FIFO, or make a store somewhere else.
bool StoreFileExists(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR || error == EACCES) return false;
    FailWith(path, ErrnoReason(error));
  }
  if (S_ISDIR(info.st_mode)) FailWith(path, ErrnoReason(EISDIR));
  if (!S_ISREG(info.st_mode)) FailWith(path, Str(RS::rsnotregularfile));
  return true;
}

// Whether the file is empty or begins as an SQLite database does. SQLite itself takes a
// file shorter than its header for an empty database, and would write over it. Opened
// without blocking, and only when it is (still) a regular file.
bool EmptyOrDatabase(const std::string& path) {
  constexpr std::string_view kHeader("SQLite format 3\0", 16);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) FailWith(path, ErrnoReason(errno));
  struct stat info {};
  char head[16] = {};
  ssize_t got = -1;
  int error = 0;
  if (::fstat(fd, &info) != 0)
    error = errno;
  else if (S_ISREG(info.st_mode) && (got = ::read(fd, head, sizeof head)) < 0)
    error = errno;
  ::close(fd);
  if (error != 0) FailWith(path, ErrnoReason(error));
  if (!S_ISREG(info.st_mode)) FailWith(path, Str(RS::rsnotregularfile));
  return got == 0 || std::string_view(head, static_cast<std::size_t>(got)) == kHeader;
}

// The stores this process waited for as long as the busy timeout allows and gave up on.
// Until one of them opens again, it is tried once without waiting: a command that reaches a
// busy store several times waits for it once.
std::mutex gGaveUpMutex;
std::set<std::string>& GaveUp() {
  static std::set<std::string> paths;
  return paths;
}

bool HasGivenUp(const std::string& path) {
  const std::lock_guard lock(gGaveUpMutex);
  return GaveUp().contains(path);
}

void SetGivenUp(const std::string& path, bool given) {
  const std::lock_guard lock(gGaveUpMutex);
  if (given)
    GaveUp().insert(path);
  else
    GaveUp().erase(path);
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
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) store_.waiting_ = false;
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    store_.Fail(rc);
  }
  std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  // A value from the columns kind and data that begin at `column`; valid until the next
  // step.
  StoredValue Value(int column) const {
    StoredValue value;
    value.kind = static_cast<std::uint32_t>(Int(column));
    if (value.kind == kKindDWord)
      value.number = static_cast<std::uint32_t>(Int(column + 1));
    else
      value.bytes = View(column + 1);
    return value;
  }
  std::string Bytes(int column) const { return std::string(View(column)); }
  // The bytes of a column, valid until the next step.
  std::string_view View(int column) const {
    const void* data = sqlite3_column_blob(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    return data ? std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(size))
                : std::string_view();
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
  const bool exists = StoreFileExists(path);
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
  if (exists && !EmptyOrDatabase(path)) FailWith(path, sqlite3_errstr(SQLITE_NOTADB));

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
  const int waitMs = HasGivenUp(path) ? 0 : busyTimeoutMs;
  std::unique_ptr<SqliteStore> store(new SqliteStore(path, db, writable, busyTimeoutMs, waitMs));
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
  if (waitMs == 0) SetGivenUp(path, false);  // reached again: wait for it as before
  if (empty) {
    if (!writable) return nullptr;  // an empty file holds no key
    store->Exec(kCreateSchema);
    store->Exec(kCreateValueLists);
    store->version_ = kSchemaVersion;
  } else {
    store->CheckSchema();
    if (store->version_ == 1 && writable) store->ConvertFromVersion1();
  }
  return store;
}

SqliteStore::SqliteStore(std::string path, sqlite3* db, bool writable, int busyTimeoutMs,
                         int waitMs)
    : path_(std::move(path)),
      db_(db),
      writable_(writable),
      busyTimeoutMs_(busyTimeoutMs),
      waitMs_(waitMs) {
  sqlite3_busy_handler(db_, &SqliteStore::OnBusy, this);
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
  version_ = version;
}

void SqliteStore::ConvertFromVersion1() {
  Exec(kCreateValueLists);
  {
    Statement select(*this, kAllValues1);
    std::optional<KeyId> key;
    ValueList list;
    const auto write = [&] {
      if (!key) return;
      Statement insert(*this, kWriteList);
      const std::string bytes = list.Encode();
      insert.Bind(1, *key).BindBlob(2, bytes).Step();
    };
    while (select.Step()) {
      if (key != select.Int(0)) {
        write();
        key = select.Int(0);
        list = ValueList();
      }
      list.Set(select.View(1), select.View(2), select.Value(3));
    }
    write();
  }
  Exec("DROP TABLE vals; PRAGMA user_version = 2;");
  version_ = kSchemaVersion;
}

int SqliteStore::OnBusy(void* self, int count) {
  auto& store = *static_cast<SqliteStore*>(self);
  const auto now = std::chrono::steady_clock::now();
  if (!store.waiting_) {
    store.waiting_ = true;
    store.busyDeadline_ = now + std::chrono::milliseconds(store.waitMs_);
  }
  if (now >= store.busyDeadline_) return 0;
  // Short naps first (a commit of another program is usually over at once), then longer.
  const auto nap = std::chrono::milliseconds(count < 5 ? 1 << count : 25);
  std::this_thread::sleep_for(
      std::min<std::chrono::steady_clock::duration>(nap, store.busyDeadline_ - now));
  return 1;
}

void SqliteStore::Exec(const char* sql) {
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) Fail(rc);
  waiting_ = false;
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
  if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) FailBusy();
  throw StoreFailure(FormatRes(RS::rsregstorefailed, path_, reason));
}

void SqliteStore::FailBusy() {
  if (waitMs_ > 0) SetGivenUp(path_, true);
  throw StoreFailure(FormatRes(RS::rsregstorebusy, path_, busyTimeoutMs_));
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
  WriteBack();
  {
    Statement values(*this, kDeleteTreeValues);
    values.Bind(1, key);
    values.Step();
  }
  Statement keys(*this, kDeleteTreeKeys);
  keys.Bind(1, key);
  keys.Step();
}

ValueList SqliteStore::ReadValues(KeyId key) {
  ValueList list;
  if (version_ == 1) {
    Statement select(*this, kReadValues1);
    select.Bind(1, key);
    while (select.Step())
      list.Set(select.View(0), select.View(1), select.Value(2));
    return list;
  }
  Statement select(*this, kReadList);
  select.Bind(1, key);
  if (!select.Step()) return list;
  std::optional<ValueList> stored = ValueList::Decode(select.View(0));
  if (!stored)
    throw StoreFailure(FormatRes(RS::rsregstorefailed, path_, sqlite3_errstr(SQLITE_CORRUPT)));
  return *std::move(stored);
}

SqliteStore::KeptList& SqliteStore::Kept(KeyId key) {
  CheckUsable();
  const auto found = kept_.find(key);
  if (found != kept_.end()) return found->second;
  if (kept_.size() >= kKeptLists) WriteBack();
  KeptList kept{ReadValues(key), false};
  return kept_.emplace(key, std::move(kept)).first->second;
}

void SqliteStore::WriteBack() {
  for (auto& [key, kept] : kept_) {
    if (!kept.changed) continue;
    if (kept.list.Empty()) {
      Statement remove(*this, kDeleteList);
      remove.Bind(1, key).Step();
    } else {
      const std::string bytes = kept.list.Encode();
      Statement write(*this, kWriteList);
      write.Bind(1, key).BindBlob(2, bytes).Step();
    }
  }
  kept_.clear();
}

const ValueList& SqliteStore::Values(KeyId key) {
  if (inTransaction_) return Kept(key).list;
  CheckUsable();
  // Without a transaction another program may change the store between two reads: the
  // list read last serves only while the store's data version stays the same.
  std::int64_t version = 0;
  {
    Statement select(*this, "PRAGMA data_version");
    if (select.Step()) version = select.Int(0);
  }
  if (!scratchKey_ || *scratchKey_ != key || scratchVersion_ != version) {
    scratchKey_.reset();
    scratch_ = ReadValues(key);
    scratchKey_ = key;
    scratchVersion_ = version;
  }
  return scratch_;
}

void SqliteStore::SetValue(KeyId key, std::string_view name, std::string_view folded,
                           const StoredValue& value) {
  KeptList& kept = Kept(key);
  kept.list.Set(name, folded, value);
  kept.changed = true;
}

bool SqliteStore::DeleteValue(KeyId key, std::string_view folded) {
  KeptList& kept = Kept(key);
  if (!kept.list.Remove(folded)) return false;
  kept.changed = true;
  return true;
}

void SqliteStore::Commit() {
  CheckUsable();
  if (!inTransaction_) return;
  try {
    WriteBack();
  } catch (const StoreFailure&) {
    Rollback();
    throw;
  }
  const int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    waiting_ = false;
    inTransaction_ = false;
    return;
  }
  const std::string reason = sqlite3_errmsg(db_);
  Rollback();
  if ((rc & 0xFF) == SQLITE_BUSY) FailBusy();
  throw StoreFailure(FormatRes(RS::rsregstorefailed, path_, reason));
}

void SqliteStore::Rollback() noexcept {
  kept_.clear();
  if (!inTransaction_) return;
  inTransaction_ = false;
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace korvel::registry_detail

#endif  // _WIN32
