/*
 * Keeps named read options in the current user's part of the registry store, one subkey per
 * format. The operations on the store each open a TRegistry of their own and read the keys afresh,
 * so no list is shared between calls. ReadFormat and WriteFormat work on whichever key is open, so
 * the format's subkey must be opened first. Save depends on its order: check the name, bring the
 * options to their stored form, remove other spellings of the key, write, read back and compare.
 */
#include "points/KV_Formats.h"

#include <algorithm>

#include "base/Errors.h"
#include "base/Resources.h"
#include "base/Text.h"
#include "base/Utf8.h"
#include "platform/CaseFold.h"
#include "platform/Registry.h"
#include "points/KV_Options.h"
#include "settings/MClassFactory.h"

namespace korvel {
namespace {

constexpr std::string_view kLastValue = "LastFormat";
constexpr std::string_view kNameValue = "Name";
constexpr std::string_view kEncodingValue = "Encoding";
constexpr std::string_view kSeparatorValue = "Separator";
constexpr std::string_view kColumnsValue = "Columns";
constexpr std::string_view kSkipLinesValue = "SkipLines";
constexpr std::string_view kCommentValue = "Comment";
constexpr std::string_view kCountLineValue = "CountLine";

// The key name of a format: its name, with "\" (which separates the levels of a key path)
// and "%" written as "%5C" and "%25".
std::string KeyOf(std::string_view name) {
  // Escaping "%" as well keeps the mapping reversible: a name that is literally "%5C" becomes
  // "%255C" and cannot be taken for an escaped backslash.
  std::string key;
  for (const char c : name) {
    if (c == '\\')
      key += "%5C";
    else if (c == '%')
      key += "%25";
    else
      key += c;
  }
  return key;
}

std::string NameOfKey(std::string_view key) {
  std::string name;
  // Goes left to right and never looks again at what it has decoded: "%255C" gives "%" from its
  // first three characters, then "5C" as it stands. A "%" that starts neither escape is kept.
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (key.substr(i, 3) == "%5C" || key.substr(i, 3) == "%5c") {
      name += '\\';
      i += 2;
    } else if (key.substr(i, 3) == "%25") {
      name += '%';
      i += 2;
    } else {
      name += key[i];
    }
  }
  return name;
}

std::string ReadText(TRegistry& registry, std::string_view value) {
  // The type is checked before reading, so a value of another type counts as missing.
  const auto info = registry.GetValueInfo(value);
  return info && info->Type == TRegDataType::String ? registry.ReadString(value) : std::string();
}

// Nothing is distinct from a stored 0, which is a valid number of lines and a valid "off" for the
// count line.
std::optional<std::uint32_t> ReadNumber(TRegistry& registry, std::string_view value) {
  const auto info = registry.GetValueInfo(value);
  if (!info || info->Type != TRegDataType::DWord) return std::nullopt;
  return registry.ReadDWord(value);
}

// The format in the open key; a value that is missing or that this build cannot read keeps
// its default.
TKV_Format ReadFormat(TRegistry& registry, std::string_view key) {
  TKV_Format format;
  format.name = ReadText(registry, kNameValue);
  // A key without a usable Name value still gets a name, decoded from the key itself.
  if (format.name.empty()) format.name = NameOfKey(key);
  TKV_ReadOptions& o = format.options;
  o.encoding = EncodingFromName(ReadText(registry, kEncodingValue)).value_or(o.encoding);
  o.separator = SeparatorFromName(ReadText(registry, kSeparatorValue)).value_or(o.separator);
  ColumnsFromName(ReadText(registry, kColumnsValue), o);
  // A DWORD can exceed the signed range: 0xFFFFFFFF is cut to 2147483647 here, where a bare cast
  // would give -1.
  if (const auto skip = ReadNumber(registry, kSkipLinesValue))
    o.skipLines = static_cast<std::int32_t>(std::min<std::uint32_t>(*skip, 0x7FFFFFFF));
  o.commentPrefix = ReadText(registry, kCommentValue);
  if (const auto count = ReadNumber(registry, kCountLineValue)) o.countLine = *count != 0;
  return format;
}

void WriteFormat(TRegistry& registry, const TKV_Format& format) {
  const TKV_ReadOptions& o = format.options;
  registry.WriteString(kNameValue, format.name);
  registry.WriteString(kEncodingValue, EncodingName(o.encoding));
  registry.WriteString(kSeparatorValue, SeparatorName(o.separator));
  registry.WriteString(kColumnsValue, ColumnsName(o));
  // A negative count is written as 0; cast directly, -1 would be stored as 4294967295 and read
  // back as 2147483647.
  registry.WriteDWord(kSkipLinesValue, static_cast<std::uint32_t>(std::max(o.skipLines, 0)));
  registry.WriteString(kCommentValue, o.commentPrefix);
  registry.WriteDWord(kCountLineValue, o.countLine ? 1 : 0);
}

// A format read back compares equal to the one written once its options are in the form
// the store keeps.
TKV_Format Stored(TKV_Format format) {
  // Save compares with ==, so each change that writing makes has to be made here first: a
  // skipLines of -3 comes back as 0, and the column fields come back as ColumnsFromName rebuilds
  // them from their written name. Without this, such a format would be refused as not kept.
  TKV_ReadOptions& o = format.options;
  o.skipLines = std::max(o.skipLines, 0);
  TKV_ReadOptions columns;
  ColumnsFromName(ColumnsName(o), columns);
  o.columns = columns.columns;
  o.codeColumn = columns.codeColumn;
  o.fields = columns.fields;
  return format;
}

}  // namespace

bool SameFormatName(std::string_view a, std::string_view b) {
  return FoldCase(Trim(a)) == FoldCase(Trim(b));
}

std::string FormatNameProblem(std::string_view name) {
  name = Trim(name);
  if (name.empty()) return Str(RS::rskv_fmt_noname);
  if (!IsValidUtf8(name)) return Str(RS::rskv_fmt_badname);
  std::size_t chars = 0;
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return Str(RS::rskv_fmt_badname);
    // Counts every byte except UTF-8 continuation bytes (10xxxxxx), so 100 Cyrillic letters, 200
    // bytes long, still fit the limit. The validity check above makes this a true count of code
    // points.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
  }
  if (chars > TKV_Formats::kMaxNameChars)
    return FormatRes(RS::rskv_fmt_longname, static_cast<std::int64_t>(TKV_Formats::kMaxNameChars));
  return {};
}

std::vector<TKV_Format> TKV_Formats::List() {
  std::vector<TKV_Format> formats;
  TRegistry registry(TRegAccess::ReadOnly);
  registry.SetRootKey(TRegistryRoot::CurrentUser);
  if (!OpenOwnKey(registry, false)) return formats;
  // Taken before the loop because opening a subkey changes the current key; each subkey is then
  // opened by its full path.
  const std::string path = registry.CurrentPath();
  for (const std::string& key : registry.GetKeyNames()) {
    if (!registry.OpenKey(path + "\\" + key, false)) continue;
    formats.push_back(ReadFormat(registry, key));
  }
  // Names are folded for the comparison only and keep their spelling; those that fold alike stay
  // in the order the store gave.
  std::stable_sort(formats.begin(), formats.end(), [](const TKV_Format& a, const TKV_Format& b) {
    return FoldCase(a.name) < FoldCase(b.name);
  });
  return formats;
}

std::optional<TKV_Format> TKV_Formats::Find(std::string_view name) {
  for (TKV_Format& format : List())
    if (SameFormatName(format.name, name)) return std::move(format);
  return std::nullopt;
}

void TKV_Formats::Save(const TKV_Format& given) {
  if (const std::string problem = FormatNameProblem(given.name); !problem.empty())
    throw EMObject(problem);
  TKV_Format format = Stored(given);
  // Trimmed before the key is derived from it, so that blanks at the ends reach neither the key
  // nor the Name value.
  format.name = std::string(Trim(given.name));
  TRegistry registry(TRegAccess::AllAccess);
  registry.SetRootKey(TRegistryRoot::CurrentUser);
  // Only builds the error, with the key's path and the reason; the callers throw it.
  auto refused = [this](const std::string& reason) {
    return ERegistryError(FormatRes(RS::rsregkeyerror, KeyText(), reason), KeyText(), {});
  };
  if (!OpenOwnKey(registry, true))
    throw refused(
        FormatRes(RS::rsregnorights, TRegistry::StoreLocation(TRegistryRoot::CurrentUser)));
  const std::string path = registry.CurrentPath();
  // A format of the same name in another spelling goes: the key takes the new one.
  const std::string key = KeyOf(format.name);
  // Saving "leica" over "Leica" deletes the old key here, while a key already spelled the same is
  // kept and its values overwritten. Both sides are compared in escaped form.
  for (const std::string& existing : registry.GetKeyNames())
    if (FoldCase(existing) == FoldCase(key) && existing != key)
      registry.DeleteKey(path + "\\" + existing);
  if (!registry.OpenKey(path + "\\" + key, true))
    throw refused(
        FormatRes(RS::rsregnorights, TRegistry::StoreLocation(TRegistryRoot::CurrentUser)));
  WriteFormat(registry, format);
  // Read back in the same transaction: a format the store did not take is not "saved".
  if (!(ReadFormat(registry, key) == format)) throw refused(Str(RS::rskv_fmt_notkept));
  registry.Close();
}

bool TKV_Formats::Delete(std::string_view name) {
  // The stored format supplies the spelling for the key: " LEICA " finds "Leica", and the key
  // built from "Leica" is the one deleted.
  const std::optional<TKV_Format> format = Find(name);
  if (!format) return false;
  TRegistry registry(TRegAccess::AllAccess);
  registry.SetRootKey(TRegistryRoot::CurrentUser);
  if (!OpenOwnKey(registry, false)) return false;
  const bool deleted = registry.DeleteKey(registry.CurrentPath() + "\\" + KeyOf(format->name));
  registry.Close();
  return deleted;
}

std::string TKV_Formats::LastUsed() {
  TRegistry registry(TRegAccess::ReadOnly);
  registry.SetRootKey(TRegistryRoot::CurrentUser);
  if (!OpenOwnKey(registry, false)) return {};
  // The name is returned as stored, without checking that a format of that name exists; Find
  // answers that.
  return ReadText(registry, kLastValue);
}

void TKV_Formats::SetLastUsed(std::string_view name) {
  TRegistry registry(TRegAccess::AllAccess);
  registry.SetRootKey(TRegistryRoot::CurrentUser);
  if (!OpenOwnKey(registry, true)) return;  // nothing lost: it is only a proposal
  // No choice is kept as a missing value, which LastUsed gives back as an empty name.
  if (name.empty())
    registry.DeleteValue(kLastValue);
  else
    registry.WriteString(kLastValue, name);
  registry.Close();
}

std::string TKV_Formats::KeyText() const {
  std::string path = Path();
  // Path separates its levels with "/", while messages show a registry key with "\".
  std::replace(path.begin(), path.end(), '/', '\\');
  return std::string(RootName(TRegistryRoot::CurrentUser)) + path;
}

TKV_Formats* KVFormats() {
  TOptions* options = Options();
  // The cast gives null when the user options are of another class, so the caller must test the
  // result. The item remains part of the options object and is not the caller's to delete.
  auto* user = options ? dynamic_cast<TKV_UserOptions*>(&options->UserOptions()) : nullptr;
  return user ? &user->Formats() : nullptr;
}

std::string FormatNames(const std::vector<TKV_Format>& formats) {
  std::string names;
  for (const TKV_Format& format : formats)
    names += (names.empty() ? "" : ", ") + format.name;
  return names;
}

}  // namespace korvel
