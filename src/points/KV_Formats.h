// Named formats: read options (KV_ReadOptions.h) kept under a name in the user's options, so
// that the files of one instrument are read alike without setting every option again. Both
// programs share them: they live in the registry store, below the user options' key, one
// subkey per format:
//
//   HKEY_CURRENT_USER\Software\DOM_QRT\Korvel\Formats
//     LastFormat = STRING "Leica"          the format the user chose last in the window
//   ...\Formats\Leica
//     Name = STRING "Leica"                the name as given (the key's name escapes "\")
//     Encoding = STRING "cp1251"           the values by the names korvel-cli takes
//     Separator = STRING "tab"
//     Columns = STRING "name,y,x,h,code"
//     SkipLines = DWORD 1
//     Comment = STRING "#"
//     CountLine = DWORD 0
//
// Names are compared without regard to case, as the store compares key names. The list is
// never held in memory from run to run: every operation reads or writes the store at once,
// in a transaction of its own, so a format one program saves is there for the other at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "points/KV_ReadOptions.h"
#include "settings/OptionItem.h"

namespace korvel {

struct TKV_Format {
  std::string name;
  TKV_ReadOptions options;

  bool operator==(const TKV_Format&) const = default;
};

// The key of the named formats below the user options. The walks over the options tree pass
// it over (it holds nothing between them and is no page of the options dialog); its own
// operations use the store directly. Each raises ERegistryError when the store cannot be
// read or written.
class TKV_Formats : public TOptionItem {
 public:
  // The longest name, in characters.
  static constexpr std::size_t kMaxNameChars = 100;

  explicit TKV_Formats(TCreateKey key) : TOptionItem(key) {}

  std::string KeyName() const override { return "Formats"; }
  bool ShowInDialog() const override { return false; }
  // A save walk creates no key for it.
  bool OpenForWriting(TRegistry& /*registry*/) override { return false; }

  // The formats stored, sorted by name without regard to case; none when there are none.
  std::vector<TKV_Format> List();
  // The format of this name (any letter case), else none.
  std::optional<TKV_Format> Find(std::string_view name);
  // Stores the format, replacing one of the same name (any case: it takes the new spelling).
  // The name is trimmed; one that FormatNameProblem refuses raises EMObject. The format is
  // read back before the transaction ends: one the store did not take raises.
  void Save(const TKV_Format& format);
  // Removes the format of this name; false when there is none.
  bool Delete(std::string_view name);
  // The format the user chose last in the window; empty for none.
  std::string LastUsed();
  void SetLastUsed(std::string_view name);

  // The key of the formats as messages name it: "HKEY_CURRENT_USER\Software\...\Formats".
  std::string KeyText() const;
};

// Whether two names name the same format: equal without regard to case, blanks at the ends
// aside.
bool SameFormatName(std::string_view a, std::string_view b);

// Why `name` cannot name a format (empty, too long, control characters), in words; empty
// when it can. Blanks at its ends do not count.
std::string FormatNameProblem(std::string_view name);

// The formats item of the options of the running program; none without a class factory, or
// when its options are not the tool's.
TKV_Formats* KVFormats();

// "leica, Trimble": the names of the formats; empty for none.
std::string FormatNames(const std::vector<TKV_Format>& formats);

}  // namespace korvel
