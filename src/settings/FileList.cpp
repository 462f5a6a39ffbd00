/*
 * Keeps a list of file paths with the one used last in front, and loads and saves it under a
 * registry key below its owner's path. Paths are compared and split by Windows or POSIX rules,
 * chosen from the host and from the look of the path itself. AddFile uses that comparison to move
 * a known file forward instead of listing it twice, and DisplayName uses the splitting to shorten
 * an entry for display.
 */
#include "settings/FileList.h"

#include <algorithm>

#include "base/Errors.h"
#include "base/Resources.h"
#include "platform/CaseFold.h"
#include "platform/Registry.h"
#include "settings/RegistryKeyKeeper.h"
#include "settings/UserOptions.h"

namespace korvel {

namespace {

#ifdef _WIN32
constexpr bool kWindowsHost = true;
#else
constexpr bool kWindowsHost = false;
#endif

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsWindowsPath(std::string_view path) {
  // A drive such as "C:" is enough, also without a backslash: "C:/a.txt" counts as a Windows path
  // on every host.
  if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == ':') return true;
  return path.find('\\') != std::string_view::npos;
}

// The parts of a path: everything up to and including the last separator, and the name.
// Windows paths separate by "\" and "/" (and a drive's colon); POSIX paths by "/".
struct SplitPath {
  std::string_view folder;
  std::string_view name;
};

SplitPath Split(std::string_view path) {
  const bool windows = kWindowsHost || IsWindowsPath(path);
  // "C:\Work\a.txt" is cut at offset 7 into "C:\Work\" and "a.txt", and "D:a.txt" into "D:" and
  // "a.txt". Both parts are views into path and live no longer than it does.
  const std::size_t cut = path.find_last_of(windows ? std::string_view("\\/:") : "/");
  if (cut == std::string_view::npos) return {{}, path};
  return {path.substr(0, cut + 1), path.substr(cut + 1)};
}

// The name without its extension: the part before the last ".", unless that dot starts the
// name (".profile" keeps its name).
std::string_view WithoutExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

// The name of the last folder of a folder part: "D:\Work\Points\" gives "Points".
std::string_view LastFolderName(std::string_view folder) {
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
    folder.remove_suffix(1);
  // The root of a drive or of the file system has no folder name: "D:\" is down to "D:" here, and
  // "/" to nothing.
  if (folder.empty() || folder.back() == ':') return {};
  return Split(folder).name;
}

}  // namespace

bool SameFileName(std::string_view a, std::string_view b) {
  if (a == b) return true;
  // Off Windows, "/a/X" and "/a/x" are two files; one path of Windows form is enough to have case
  // ignored.
  if (!kWindowsHost && !IsWindowsPath(a) && !IsWindowsPath(b)) return false;
  return FoldCase(a) == FoldCase(b);
}

TFileList::TFileList(TUserOptions* owner, std::string keyName)
    : owner_(owner), keyName_(std::move(keyName)) {}

std::string TFileList::Path() const { return owner_ ? owner_->Path() + "/" + keyName_ : keyName_; }

void TFileList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) throw EMObject(FormatRes(RS::rslistindexerror, index));
}

const std::string& TFileList::Strings(int index) const {
  CheckIndex(index);
  return items_[static_cast<std::size_t>(index)];
}

int TFileList::IndexOf(std::string_view fileName) const {
  for (int i = 0; i < Count(); ++i)
    if (SameFileName(items_[static_cast<std::size_t>(i)], fileName)) return i;
  return -1;
}

void TFileList::AddFile(std::string_view fileName) {
  const int index = IndexOf(fileName);
  // The file is already in front, so nothing changes and modified_ is left alone.
  if (index == 0) return;
  if (index > 0) {
    // Moves one entry to the front and keeps the order of the others: with index 2, a b c d
    // becomes c a b d. The entry keeps its stored spelling, even if fileName differs in case.
    std::rotate(items_.begin(), items_.begin() + index, items_.begin() + index + 1);
  } else {
    // Makes room before the insert, so a list grown by AddFile alone holds at most kMaxBeforeAdd +
    // 1 entries. Only one is dropped, so a longer list from Load keeps its length.
    if (Count() > kMaxBeforeAdd) items_.pop_back();
    items_.insert(items_.begin(), std::string(fileName));
  }
  modified_ = true;
}

void TFileList::RemoveFile(std::string_view fileName) {
  const int index = IndexOf(fileName);
  if (index >= 0) items_.erase(items_.begin() + index);
}

std::string TFileList::DisplayName(int index) const {
  const std::string& path = Strings(index);
  const SplitPath parts = Split(path);
  // For "D:\Work\p.txt" the types 0 to 4 give the whole path, "p.txt", "p", "Work" and "D:\Work\".
  // Load takes the type from the registry unchecked, so other values do reach the default.
  switch (displayType_) {
    case 0:
      return path;
    case 1:
      return std::string(parts.name);
    case 2:
      return std::string(WithoutExtension(parts.name));
    case 3:
      return std::string(LastFolderName(parts.folder));
    case 4:
      return std::string(parts.folder);
    default:
      return {};
  }
}

void TFileList::Load(TRegistry& registry) {
  items_.clear();
  TRegistryKeyKeeper keeper(registry);
  bool loaded = false;
  try {
    const std::string path = Path();
    if (registry.KeyExists(path) && registry.OpenKey(path, false)) {
      // A count larger than the key's values cannot be right; it reads no further than them.
      const std::int64_t count =
          std::min<std::int64_t>(registry.ReadInteger("ListCount"),
                                 static_cast<std::int64_t>(registry.GetValueNames().size()));
      // A negative count runs no turn. A missing value becomes an empty entry, so the later ones
      // keep their index.
      for (std::int64_t i = 0; i < count; ++i) {
        const std::string name = "FileName" + std::to_string(i);
        items_.push_back(registry.ValueExists(name) ? registry.ReadString(name) : std::string());
      }
      displayType_ = registry.ReadInteger("DisplayType");
      modified_ = false;
      loaded = true;
    }
  } catch (const ERegistryError&) {
    // Rewritten below from what was read.
  }
  // Reached when the key is missing, does not open or a read throws. In the last case items_ holds
  // the entries read before the error, and Save writes those back. Save runs outside the try, so
  // its own errors go to the caller.
  if (!loaded) {
    keeper.Restore();
    Save(registry);
  }
}

void TFileList::Save(TRegistry& registry) {
  TRegistryKeyKeeper keeper(registry);
  // Creates the key if needed. When it cannot be opened, modified_ keeps its value, as nothing was
  // written.
  if (!registry.OpenKey(Path(), true)) return;
  registry.WriteInteger("ListCount", Count());
  // Values left from a longer list are not deleted; Load passes them over because it stops at
  // ListCount.
  for (int i = 0; i < Count(); ++i)
    registry.WriteString("FileName" + std::to_string(i), items_[static_cast<std::size_t>(i)]);
  registry.WriteInteger("DisplayType", displayType_);
  modified_ = false;
}

}  // namespace korvel
