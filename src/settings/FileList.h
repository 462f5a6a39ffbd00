// TFileList: the recent-files list, most recent first.
//
// Entries are the full paths given to AddFile. Two paths name the same file when they are
// equal, or, when either is a Windows path (a drive letter and a colon, or a backslash
// anywhere) or the program runs on Windows, when they are equal without regard to letter
// case. POSIX paths elsewhere are compared exactly, as their file system does.
//
// Registry values in the list's own key (a subkey of the owner's key, named by Path):
// "ListCount" (DWORD), "FileName0", "FileName1", ... (strings), "DisplayType" (DWORD).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvel {

class TRegistry;
class TUserOptions;

// Whether two paths name the same file by the rule above.
bool SameFileName(std::string_view a, std::string_view b);

class TFileList {
 public:
  // At most this many entries stay after AddFile of a new name: the list drops its last
  // entry when it holds more than ten.
  static constexpr int kMaxBeforeAdd = 10;

  // An empty list; Modified true, DisplayType 1.
  TFileList(TUserOptions* owner, std::string keyName);

  TUserOptions* Owner() const { return owner_; }
  const std::string& KeyName() const { return keyName_; }
  // The owner's Path, "/" and KeyName; without an owner just KeyName.
  std::string Path() const;

  int Count() const { return static_cast<int>(items_.size()); }
  // Entry `index`, the full path; raises EMObject outside the list.
  const std::string& Strings(int index) const;
  const std::vector<std::string>& Items() const { return items_; }
  // The index of the first entry that names the same file, else -1.
  int IndexOf(std::string_view fileName) const;

  // Records a document as the most recent one: a new name goes first (dropping the last
  // entry when the list holds more than ten); a known name moves to the top keeping the
  // spelling it was stored with; the top entry changes nothing.
  void AddFile(std::string_view fileName);
  // Drops the entry that names the file, if any; Modified is not changed.
  void RemoveFile(std::string_view fileName);

  // How DisplayName shows an entry: 0 the path, 1 the file name, 2 the file name without
  // extension, 3 the name of the folder that holds the file, 4 the folder part with its
  // trailing separator; any other value gives no text.
  int DisplayType() const { return displayType_; }
  void SetDisplayType(int value) { displayType_ = value; }
  // The menu text of entry `index`; raises EMObject outside the list.
  std::string DisplayName(int index) const;

  bool Modified() const { return modified_; }

  // Reads the list from its key below the open key. When the key is missing, or reading it
  // fails, the key is written from what the list then holds. The open key is the same
  // afterwards.
  void Load(TRegistry& registry);
  // Writes the list into its key below the open key, creating it; a key that cannot be
  // opened writes nothing. The open key is the same afterwards.
  void Save(TRegistry& registry);

 private:
  void CheckIndex(int index) const;

  TUserOptions* owner_;
  std::string keyName_;
  std::vector<std::string> items_;
  bool modified_ = true;
  int displayType_ = 1;
};

}  // namespace korvel
