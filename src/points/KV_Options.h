// The tool's options: the options root TKV_Options (key "/Software/DOM_QRT/Korvel" with the
// factory's application name) and its user options TKV_UserOptions.
#pragma once

#include <string>

#include "settings/Options.h"
#include "settings/UserOptions.h"

namespace korvel {

class TKV_Formats;

// The tool's user options: the framework's, whether the main window watches the project's
// point files and reads the changed ones by itself (DWORD "WatchFiles", non-zero is true,
// written only while on; off by default), and the key of the named formats (KV_Formats.h),
// a child item.
class TKV_UserOptions : public TUserOptions {
 public:
  using TUserOptions::TUserOptions;

  bool WatchFiles() const { return watchFiles_; }
  // Stores the value and sets Modified when it differs.
  void SetWatchFiles(bool value);

  TKV_Formats& Formats() const { return *formats_; }

  void ReadValues(TRegistry& registry) override;
  void WriteValues(TRegistry& registry) override;
  // The framework's children, then the formats' key.
  void Init() override;

 private:
  bool watchFiles_ = false;
  TKV_Formats* formats_ = nullptr;  // a child item
};

class TKV_Options : public TOptions {
 public:
  using TOptions::TOptions;

  std::string RootName() const override { return "DOM_QRT"; }
  TOptionClassRef<TUserOptions> UserOptionsClass() const override;
  int OptionCode() const override { return 5; }
  int ImageIndex() const override { return 11; }
  // Kind 0 "общие", 6 "Общие настройки программы", 7 "общие настройки программы"; any other
  // kind no text.
  std::string Title(int kind) const override;
};

}  // namespace korvel
