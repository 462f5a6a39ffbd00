// TRegistry on Windows: the Win32 registry. Every key is opened from its root by its whole
// path; names cross the edge as UTF-16.
#ifdef _WIN32

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "base/Resources.h"
#include "base/Text.h"
#include "platform/CaseFold.h"
#include "platform/Registry.h"
#include "platform/RegistryCommon.h"

namespace korvel {

using namespace registry_detail;

namespace {

// Copies unit by unit, which loses nothing because wchar_t is 16 bits on Windows. A character
// outside the basic plane stays a surrogate pair.
std::wstring Wide(std::string_view utf8) {
  const std::u16string text = Utf8ToUtf16(utf8);
  return std::wstring(text.begin(), text.end());
}

std::string Narrow(const wchar_t* text, std::size_t length) {
  return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
}

// The system's text for an error code, with the code.
std::string SystemMessage(LSTATUS code) {
  wchar_t buffer[512];
  // Without inserts being ignored, a message with placeholders such as %1 would look for arguments
  // that are not passed here. When the system has no text, length is 0, the trimming loop does not
  // run and the message still carries the code.
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                static_cast<DWORD>(code), 0, buffer, 512, nullptr);
  // System texts end in a full stop and a line break: "Access is denied.\r\n" becomes "Access is
  // denied", so it can stand inside a larger message.
  while (length > 0 && (buffer[length - 1] == L'\r' || buffer[length - 1] == L'\n' ||
                        buffer[length - 1] == L' ' || buffer[length - 1] == L'.'))
    --length;
  return FormatRes(RS::rsregsystemerror, Narrow(buffer, length), static_cast<long>(code));
}

struct RawValue {
  DWORD kind = 0;
  std::vector<std::uint8_t> bytes;
};

// The text of a REG_SZ value, without its terminating zeros.
std::string StringOf(const RawValue& value) {
  // The stored bytes need not be well formed. Halving drops an odd last byte (7 bytes give 3
  // units), and the final zero may be missing or repeated, so zeros are stripped from the end
  // instead of one unit being cut off.
  std::u16string text(value.bytes.size() / 2, u'\0');
  if (!text.empty()) std::memcpy(text.data(), value.bytes.data(), text.size() * 2);
  while (!text.empty() && text.back() == u'\0')
    text.pop_back();
  return Utf16ToUtf8(text);
}

TRegValueInfo InfoOf(const RawValue& value) {
  TRegValueInfo info;
  info.RawKind = value.kind;
  info.Type = TypeOfKind(value.kind);
  // The size of a string is its length in UTF-8 without the final zero, not what the registry
  // holds: "€" takes 4 bytes there and counts as 3 here. Other types report their raw byte count.
  info.Size = info.Type == TRegDataType::String ? StringOf(value).size() : value.bytes.size();
  return info;
}

bool NamesTooLong(const KeyParts& parts) {
  return std::any_of(parts.begin(), parts.end(),
                     [](const std::string& part) { return Utf16Length(part) > kMaxKeyNameLength; });
}

}  // namespace

struct TRegistry::Impl : RegistryState {
  explicit Impl(TRegAccess a) : RegistryState(a) {}
  ~Impl() { Release(); }

  // With an empty path this is the predefined root handle, or null when no key is open, and must
  // not be closed.
  HKEY key = nullptr;  // owned when path is not empty

  HKEY RootHandle() const {
    return root == TRegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  }
  // With no key open, values and subkeys are those of the root itself.
  HKEY Current() const { return keyOpen ? key : RootHandle(); }
  REGSAM Rights() const { return access == TRegAccess::AllAccess ? KEY_ALL_ACCESS : KEY_READ; }

  void Release() {
    // The path decides whether the handle is owned, so this test has to come before the path is
    // cleared.
    if (keyOpen && !path.empty()) RegCloseKey(key);
    keyOpen = false;
    path.clear();
    key = nullptr;
  }

  // Opens an existing key; a writing object that may not write there opens it for reading,
  // so that its values can still be read.
  LSTATUS Open(const std::wstring& sub, HKEY& handle) const {
    LSTATUS rc = RegOpenKeyExW(RootHandle(), sub.c_str(), 0, Rights(), &handle);
    // Only a refusal of rights leads to the second try; a missing key or another error is returned
    // as it is. Writes through such a read-only handle fail later, in the system call.
    if (rc == ERROR_ACCESS_DENIED && access == TRegAccess::AllAccess)
      rc = RegOpenKeyExW(RootHandle(), sub.c_str(), 0, KEY_READ, &handle);
    return rc;
  }

  std::optional<RawValue> Query(std::string_view name) {
    const std::wstring wname = Wide(name);
    RawValue value;
    DWORD size = 0;
    // Asks for the size alone; the data follows in the loop.
    LSTATUS rc = RegQueryValueExW(Current(), wname.c_str(), nullptr, &value.kind, nullptr, &size);
    // Another program may change the value between the two calls. If it grew from 10 to 20 bytes,
    // the second call answers ERROR_MORE_DATA and sets size to 20, and the next round retries with
    // that much room.
    while (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA) {
      value.bytes.resize(size);
      rc = RegQueryValueExW(Current(), wname.c_str(), nullptr, &value.kind,
                            value.bytes.empty() ? nullptr : value.bytes.data(), &size);
      if (rc == ERROR_SUCCESS) {
        // Cuts off the rest of the buffer if the value has shrunk since its size was asked.
        value.bytes.resize(size);
        return value;
      }
    }
    if (rc == ERROR_FILE_NOT_FOUND) return std::nullopt;
    ValueError(name, SystemMessage(rc));
  }

  // Raises for a missing value as well as for one of another kind; nothing is converted. The check
  // that a DWORD has exactly 4 bytes is what lets ReadDWord copy 4 without looking.
  RawValue Read(std::string_view name, DWORD kind) {
    std::optional<RawValue> value = Query(name);
    if (!value) ValueError(name, Str(RS::rsregnovalue));
    if (value->kind != kind || (kind == REG_DWORD && value->bytes.size() != 4))
      WrongKind(name, InfoOf(*value), kind);
    return *std::move(value);
  }

  void Write(std::string_view name, DWORD kind, const void* data, std::size_t size) {
    RequireWrite(name);
    const std::wstring wname = Wide(name);
    const LSTATUS rc = RegSetValueExW(Current(), wname.c_str(), 0, kind,
                                      static_cast<const BYTE*>(data), static_cast<DWORD>(size));
    if (rc != ERROR_SUCCESS) ValueError(name, SystemMessage(rc));
  }
};

TRegistry::TRegistry(TRegAccess access) : impl_(std::make_unique<Impl>(access)) {}
TRegistry::~TRegistry() = default;

RegistryState& TRegistry::State() const { return *impl_; }

bool TRegistry::KeyExists(std::string_view key) {
  const KeyParts parts = impl_->Resolve(key);
  if (parts.empty()) return true;
  // A name over the limit cannot belong to an existing key, so the system is not asked.
  if (NamesTooLong(parts)) return false;
  HKEY handle;
  const LSTATUS rc =
      RegOpenKeyExW(impl_->RootHandle(), Wide(JoinKeyParts(parts)).c_str(), 0, KEY_READ, &handle);
  if (rc == ERROR_SUCCESS) RegCloseKey(handle);
  // A key that refuses to be read is there all the same.
  return rc == ERROR_SUCCESS || rc == ERROR_ACCESS_DENIED;
}

bool TRegistry::OpenKey(std::string_view key, bool canCreate) {
  KeyParts parts = impl_->Resolve(key);
  HKEY handle = impl_->RootHandle();
  if (!parts.empty()) {
    if (NamesTooLong(parts)) return false;
    const std::wstring sub = Wide(JoinKeyParts(parts));
    // Starting from a refusal sends the code on to Open when nothing may be created. A failed
    // creation goes there too, so an existing key without write rights can still be opened for
    // reading.
    LSTATUS rc = ERROR_ACCESS_DENIED;
    if (canCreate && impl_->access == TRegAccess::AllAccess)
      rc = RegCreateKeyExW(impl_->RootHandle(), sub.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                           KEY_ALL_ACCESS, nullptr, &handle, nullptr);
    if (rc != ERROR_SUCCESS) rc = impl_->Open(sub, handle);
    if (rc != ERROR_SUCCESS) return false;
  }
  // The old key is given up only now that the new one is open: every failure above returns with
  // the current key unchanged.
  impl_->Release();
  impl_->keyOpen = true;
  impl_->path = std::move(parts);
  impl_->key = handle;
  return true;
}

void TRegistry::CloseKey() { impl_->Release(); }

std::vector<std::string> TRegistry::GetKeyNames() {
  std::vector<std::string> names;
  wchar_t name[256];
  for (DWORD index = 0;; ++index) {
    // The call overwrites length with that of the name found, so the full room must be set again
    // each round. 256 holds the longest key name, 255 characters, and its zero.
    DWORD length = 256;
    const LSTATUS rc =
        RegEnumKeyExW(impl_->Current(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) impl_->KeyError(impl_->CurrentName(), SystemMessage(rc));
    names.push_back(Narrow(name, length));
  }
  // The order of the SQLite store: by name without regard to case.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string fa = FoldCase(a), fb = FoldCase(b);
    // Names that fold alike are ordered by their spelling, which keeps the result fixed.
    return fa != fb ? fa < fb : a < b;
  });
  return names;
}

std::vector<std::string> TRegistry::GetValueNames() {
  std::vector<std::string> names;
  DWORD maxLength = 0;
  LSTATUS rc = RegQueryInfoKeyW(impl_->Current(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr, &maxLength, nullptr, nullptr, nullptr);
  if (rc != ERROR_SUCCESS) impl_->KeyError(impl_->CurrentName(), SystemMessage(rc));
  // The system reports the longest name without its terminating zero, hence one more.
  std::wstring name(maxLength + 1, L'\0');
  for (DWORD index = 0;; ++index) {
    DWORD length = static_cast<DWORD>(name.size());
    rc = RegEnumValueW(impl_->Current(), index, name.data(), &length, nullptr, nullptr, nullptr,
                       nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS) impl_->KeyError(impl_->CurrentName(), SystemMessage(rc));
    names.push_back(Narrow(name.data(), length));
  }
  return names;
}

bool TRegistry::ValueExists(std::string_view name) { return impl_->Query(name).has_value(); }

std::optional<TRegValueInfo> TRegistry::GetValueInfo(std::string_view name) {
  const std::optional<RawValue> value = impl_->Query(name);
  if (!value) return std::nullopt;
  return InfoOf(*value);
}

std::uint32_t TRegistry::ReadDWord(std::string_view name) {
  const RawValue value = impl_->Read(name, REG_DWORD);
  std::uint32_t number;
  std::memcpy(&number, value.bytes.data(), 4);
  return number;
}

std::string TRegistry::ReadString(std::string_view name) {
  return StringOf(impl_->Read(name, REG_SZ));
}

std::size_t TRegistry::ReadBinaryData(std::string_view name, std::span<std::uint8_t> buffer) {
  return impl_->CopyBinary(name, impl_->Read(name, REG_BINARY).bytes, buffer);
}

std::vector<std::uint8_t> TRegistry::ReadBinary(std::string_view name) {
  return impl_->Read(name, REG_BINARY).bytes;
}

void TRegistry::WriteDWord(std::string_view name, std::uint32_t value) {
  impl_->Write(name, REG_DWORD, &value, sizeof value);
}

void TRegistry::WriteString(std::string_view name, std::string_view value) {
  // The size counts bytes and includes the zero: "abc" is written as (3 + 1) * 2 = 8 bytes.
  const std::u16string text = Utf8ToUtf16(value);
  // With its terminating zero, as Windows expects of REG_SZ.
  impl_->Write(name, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(char16_t));
}

void TRegistry::WriteBinaryData(std::string_view name, std::span<const std::uint8_t> data) {
  impl_->Write(name, REG_BINARY, data.data(), data.size());
}

bool TRegistry::DeleteKey(std::string_view key) {
  const KeyParts parts = impl_->Resolve(key);
  // An empty path is the root, which is never deleted. A missing key gives false before write
  // access is required, so even a read-only object gets false for it, not an error.
  if (parts.empty() || !KeyExists("\\" + JoinKeyParts(parts))) return false;
  impl_->RequireWrite(parts);
  // The object's own handle must not outlive the key it stands for. The key stays closed even if
  // the deletion then fails.
  if (impl_->keyOpen && KeyIsInside(impl_->path, parts)) CloseKey();
  const LSTATUS rc = RegDeleteTreeW(impl_->RootHandle(), Wide(JoinKeyParts(parts)).c_str());
  // Another program may have removed the key since the check above.
  if (rc == ERROR_FILE_NOT_FOUND) return false;
  if (rc != ERROR_SUCCESS) impl_->KeyError(impl_->KeyName(parts), SystemMessage(rc));
  return true;
}

bool TRegistry::DeleteValue(std::string_view name) {
  // A read-only object raises only if there is something to delete; a missing value gives false,
  // as it does with write access.
  if (impl_->access == TRegAccess::ReadOnly) {
    if (!ValueExists(name)) return false;
    impl_->ValueError(name, Str(RS::rsregreadonlyaccess));
  }
  const LSTATUS rc = RegDeleteValueW(impl_->Current(), Wide(name).c_str());
  if (rc == ERROR_FILE_NOT_FOUND) return false;
  if (rc != ERROR_SUCCESS) impl_->ValueError(name, SystemMessage(rc));
  return true;
}

// The Win32 registry has no transactions: every write is done at once.
void TRegistry::Close() { CloseKey(); }

std::string TRegistry::StoreLocation(TRegistryRoot root) { return std::string(RootName(root)); }

}  // namespace korvel

#endif  // _WIN32
