// TRegistry outside Windows: the SQLite store of SqliteStore.h, one database per root.
#ifndef _WIN32

#include <pwd.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

#include "base/Resources.h"
#include "platform/CaseFold.h"
#include "platform/Registry.h"
#include "platform/RegistryCommon.h"
#include "platform/SqliteStore.h"

namespace korvel {

using namespace registry_detail;

namespace {

// An environment variable that holds an absolute path, else empty.
std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string HomeFolder() {
  std::string home = AbsoluteEnv("HOME");
  if (!home.empty()) return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

std::string ConfigFolder(TRegistryRoot root) {
  if (root == TRegistryRoot::CurrentUser) {
    std::string folder = AbsoluteEnv("XDG_CONFIG_HOME");
    return folder.empty() ? HomeFolder() + "/.config" : folder;
  }
  // The first absolute folder of XDG_CONFIG_DIRS.
  if (const char* dirs = std::getenv("XDG_CONFIG_DIRS")) {
    std::string_view list(dirs);
    while (!list.empty()) {
      const std::size_t colon = list.find(':');
      const std::string_view entry = list.substr(0, colon);
      if (!entry.empty() && entry.front() == '/') return std::string(entry);
      if (colon == std::string_view::npos) break;
      list.remove_prefix(colon + 1);
    }
  }
  return "/etc/xdg";
}

std::size_t RootIndex(TRegistryRoot root) { return root == TRegistryRoot::LocalMachine ? 1 : 0; }

TRegValueInfo InfoOf(const StoredValue& value) {
  TRegValueInfo info;
  info.RawKind = value.kind;
  info.Type = TypeOfKind(value.kind);
  info.Size = value.kind == kKindDWord ? 4 : value.bytes.size();
  return info;
}

}  // namespace

struct TRegistry::Impl : RegistryState {
  explicit Impl(TRegAccess a) : RegistryState(a), uncaught(std::uncaught_exceptions()) {}

  int uncaught;  // exceptions in flight when the object was made
  std::array<std::unique_ptr<SqliteStore>, 2> stores;
  std::vector<KeyId> ids;  // ids[i]: the key that path[0..i] names (kept, so that a key
                           // opened below or beside the open one is found from there)

  KeyId CurrentKey() const { return keyOpen && !ids.empty() ? ids.back() : kRootKeyId; }

  // The store of the current root; null when it does not exist (and, for a write, cannot
  // be created). A writing access object opens an existing store for writing at once, so
  // its one transaction covers everything it reads and writes.
  SqliteStore* Store(bool forWrite) {
    auto& store = stores[RootIndex(root)];
    if (!store) {
      const bool wantWrite = access == TRegAccess::AllAccess;
      store = SqliteStore::Open(TRegistry::StoreLocation(root), wantWrite, forWrite && wantWrite,
                                static_cast<int>(TRegistry::BusyTimeout().count()));
    }
    return store.get();
  }

  // The store for a write of the current key; raises when nothing may be written.
  SqliteStore& WritableStore(std::string_view valueName) {
    RequireWrite(valueName);
    SqliteStore* store = Store(true);
    if (!store || !store->Writable())
      ValueError(valueName, FormatRes(RS::rsregnorights, TRegistry::StoreLocation(root)));
    return *store;
  }

  // The keys that `levels` name, one level after the other from the key `start`; creates
  // the missing levels when `create` is true and the store can be written. Null when one
  // does not exist and is not created.
  std::optional<std::vector<KeyId>> Find(KeyId start, std::span<const std::string> levels,
                                         bool create) {
    for (const std::string& part : levels)
      if (Utf16Length(part) > kMaxKeyNameLength) return std::nullopt;
    SqliteStore* store = Store(create);
    if (!store)
      return levels.empty() ? std::optional<std::vector<KeyId>>(std::in_place) : std::nullopt;
    create = create && store->Writable() && access == TRegAccess::AllAccess;
    std::vector<KeyId> found;
    found.reserve(levels.size());
    KeyId id = start;
    for (const std::string& part : levels) {
      const std::string folded = FoldCase(part);
      std::optional<KeyId> child = store->FindChild(id, folded);
      if (!child) {
        if (!create) return std::nullopt;
        child = store->CreateChild(id, part, folded);
      }
      id = *child;
      found.push_back(id);
    }
    return found;
  }

  // The value of the open key; its bytes are valid until the next access.
  std::optional<StoredValue> Get(std::string_view name) {
    SqliteStore* store = Store(false);
    if (!store) return std::nullopt;
    return store->Values(CurrentKey()).Find(name);
  }

  StoredValue Read(std::string_view name, std::uint32_t kind) {
    const std::optional<StoredValue> value = Guard(name, [&] { return Get(name); });
    if (!value) ValueError(name, Str(RS::rsregnovalue));
    if (value->kind != kind) WrongKind(name, InfoOf(*value), kind);
    return *value;
  }

  void Write(std::string_view name, const StoredValue& value) {
    Guard(name, [&] {
      WritableStore(name).SetValue(CurrentKey(), name, FoldCase(name), value);
      return 0;
    });
  }

  // Runs `work`, turning a failure of the store into an ERegistryError naming the key and
  // the value.
  template <class Work>
  auto Guard(std::string_view valueName, Work&& work) -> decltype(work()) {
    try {
      return work();
    } catch (const StoreFailure& e) {
      if (valueName.empty()) KeyError(CurrentName(), e.what());
      ValueError(valueName, e.what());
    }
  }
  template <class Work>
  auto GuardKey(const KeyParts& parts, Work&& work) -> decltype(work()) {
    try {
      return work();
    } catch (const StoreFailure& e) {
      KeyError(KeyName(parts), e.what());
    }
  }

  // Ends the transactions: commits them (raising the first failure) or rolls them back.
  void Finish(bool commit) {
    std::exception_ptr failure;
    for (auto& store : stores) {
      if (!store) continue;
      if (commit) {
        try {
          store->Commit();
        } catch (const StoreFailure&) {
          if (!failure) failure = std::current_exception();
        }
      }
      store.reset();  // rolls back what was not committed
    }
    if (failure) std::rethrow_exception(failure);
  }
};

TRegistry::TRegistry(TRegAccess access) : impl_(std::make_unique<Impl>(access)) {}

TRegistry::~TRegistry() {
  const bool commit = std::uncaught_exceptions() <= impl_->uncaught;
  try {
    impl_->Finish(commit);
  } catch (...) {
    // A destructor cannot report it; Close() does.
  }
}

RegistryState& TRegistry::State() const { return *impl_; }

bool TRegistry::KeyExists(std::string_view key) {
  const KeyParts parts = impl_->Resolve(key);
  return impl_->GuardKey(parts, [&] { return impl_->Find(kRootKeyId, parts, false).has_value(); });
}

bool TRegistry::OpenKey(std::string_view key, bool canCreate) {
  Impl& d = *impl_;
  const bool relative = d.keyOpen && (key.empty() || key.front() != '\\');
  KeyParts levels = ResolveKeyPath({}, key);
  // The levels of the open key that the new one begins with are not looked up again: all of
  // them for a relative path, the common beginning for an absolute one. So a walk through a
  // deep tree costs one lookup per key, not one per level.
  std::size_t keep = 0;   // levels of the open key the new one begins with
  std::size_t known = 0;  // of them, those that `levels` spells out again
  if (relative) {
    keep = d.path.size();
  } else if (d.keyOpen) {
    while (keep < levels.size() && keep < d.path.size() &&
           (levels[keep] == d.path[keep] || FoldCase(levels[keep]) == FoldCase(d.path[keep])))
      ++keep;
    known = keep;
  }
  const std::span<const std::string> added(levels.begin() + static_cast<std::ptrdiff_t>(known),
                                           levels.end());
  std::optional<std::vector<KeyId>> ids;
  try {
    ids = d.Find(keep == 0 ? kRootKeyId : d.ids[keep - 1], added, canCreate);
  } catch (const StoreFailure& e) {
    KeyParts whole(d.path.begin(), d.path.begin() + static_cast<std::ptrdiff_t>(keep - known));
    whole.insert(whole.end(), levels.begin(), levels.end());
    d.KeyError(d.KeyName(whole), e.what());
  }
  if (!ids) return false;
  // The path keeps the spelling it was opened with.
  if (relative)
    d.path.insert(d.path.end(), std::make_move_iterator(levels.begin()),
                  std::make_move_iterator(levels.end()));
  else
    d.path = std::move(levels);
  d.ids.resize(keep);
  d.ids.insert(d.ids.end(), ids->begin(), ids->end());
  d.keyOpen = true;
  return true;
}

void TRegistry::CloseKey() {
  impl_->keyOpen = false;
  impl_->path.clear();
  impl_->ids.clear();
}

std::vector<std::string> TRegistry::GetKeyNames() {
  return impl_->Guard({}, [&] {
    SqliteStore* store = impl_->Store(false);
    return store ? store->ChildNames(impl_->CurrentKey()) : std::vector<std::string>{};
  });
}

std::vector<std::string> TRegistry::GetValueNames() {
  return impl_->Guard({}, [&] {
    SqliteStore* store = impl_->Store(false);
    return store ? store->Values(impl_->CurrentKey()).Names() : std::vector<std::string>{};
  });
}

bool TRegistry::ValueExists(std::string_view name) {
  return impl_->Guard(name, [&] { return impl_->Get(name).has_value(); });
}

std::optional<TRegValueInfo> TRegistry::GetValueInfo(std::string_view name) {
  const std::optional<StoredValue> value = impl_->Guard(name, [&] { return impl_->Get(name); });
  if (!value) return std::nullopt;
  return InfoOf(*value);
}

std::uint32_t TRegistry::ReadDWord(std::string_view name) {
  return impl_->Read(name, kKindDWord).number;
}

std::string TRegistry::ReadString(std::string_view name) {
  return std::string(impl_->Read(name, kKindString).bytes);
}

std::size_t TRegistry::ReadBinaryData(std::string_view name, std::span<std::uint8_t> buffer) {
  const std::string_view bytes = impl_->Read(name, kKindBinary).bytes;
  return impl_->CopyBinary(
      name, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, buffer);
}

std::vector<std::uint8_t> TRegistry::ReadBinary(std::string_view name) {
  const StoredValue value = impl_->Read(name, kKindBinary);
  return std::vector<std::uint8_t>(value.bytes.begin(), value.bytes.end());
}

void TRegistry::WriteDWord(std::string_view name, std::uint32_t value) {
  StoredValue stored;
  stored.kind = kKindDWord;
  stored.number = value;
  impl_->Write(name, stored);
}

void TRegistry::WriteString(std::string_view name, std::string_view value) {
  StoredValue stored;
  stored.kind = kKindString;
  stored.bytes = value;
  impl_->Write(name, stored);
}

void TRegistry::WriteBinaryData(std::string_view name, std::span<const std::uint8_t> data) {
  StoredValue stored;
  stored.kind = kKindBinary;
  stored.bytes = std::string_view(reinterpret_cast<const char*>(data.data()), data.size());
  impl_->Write(name, stored);
}

bool TRegistry::DeleteKey(std::string_view key) {
  const KeyParts parts = impl_->Resolve(key);
  if (parts.empty()) return false;
  return impl_->GuardKey(parts, [&] {
    const std::optional<std::vector<KeyId>> ids = impl_->Find(kRootKeyId, parts, false);
    if (!ids) return false;
    impl_->RequireWrite(parts);
    SqliteStore* store = impl_->Store(true);
    if (!store->Writable())
      impl_->KeyError(impl_->KeyName(parts), FormatRes(RS::rsregnorights, store->Path()));
    if (impl_->keyOpen && KeyIsInside(impl_->path, parts)) CloseKey();
    store->DeleteTree(ids->back());
    return true;
  });
}

bool TRegistry::DeleteValue(std::string_view name) {
  return impl_->Guard(name, [&] {
    if (!impl_->Get(name)) return false;
    return impl_->WritableStore(name).DeleteValue(impl_->CurrentKey(), FoldCase(name));
  });
}

void TRegistry::Close() {
  CloseKey();
  impl_->GuardKey({}, [&] {
    impl_->Finish(true);
    return 0;
  });
}

std::string TRegistry::StoreLocation(TRegistryRoot root) {
  return ConfigFolder(root) + "/korvel/registry.sqlite";
}

}  // namespace korvel

#endif  // _WIN32
