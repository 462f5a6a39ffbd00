// TUserOptions: what is personal to the user who runs the program: the last login name, a
// last password, the recent-files list and, as the only child item, the language options.
// Stored under the current user's root, in the key named by the options root's Path.
//
// Registry values in the user options' key: "OldLogin" (string). The password is never
// written to the registry: it is kept in the protected credential store under the
// application's name (item "OldPassword"); a plain "OldPassword" string found in the key, as
// older versions wrote it, is still read when the protected store holds none, and is removed
// once the password was stored in the protected store. When no protected store is reachable
// the password is not stored at all, and the program says so once (PasswordNotice).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "settings/FileList.h"
#include "settings/LocaleOptions.h"
#include "settings/OptionItem.h"

namespace korvel {

class TOptions;

class TUserOptions : public TOptionItem {
 public:
  explicit TUserOptions(TCreateKey key) : TOptionItem(key) {}
  ~TUserOptions() override;

  TFileList& FileList() const { return *fileList_; }
  TLocaleOptions& LocaleOptions() const { return *localeOptions_; }

  const std::string& OldLogin() const { return oldLogin_; }
  // Stores the value and sets Modified when it differs.
  void SetOldLogin(std::string_view value);
  const std::string& OldPassword() const { return oldPassword_; }
  void SetOldPassword(std::string_view value);

  // The options root these user options belong to (not owned); gives the key path.
  TOptions* Root() const { return root_; }
  void SetRoot(TOptions* root) { root_ = root; }

  // The class of the language item that Init creates.
  virtual TOptionClassRef<TLocaleOptions> LocaleOptionsClass() const;
  // Whether the login name and the password are loaded and saved.
  virtual bool StoresLogin() const { return true; }

  // The recent files, then (StoresLogin) the login name and the password.
  void ReadValues(TRegistry& registry) override;
  void WriteValues(TRegistry& registry) override;

  std::string KeyName() const override { return "RootUser"; }
  // The root's Path when Root is set, else "/Software".
  std::string Path() const override;
  int OptionCode() const override { return 2; }
  int ImageIndex() const override { return 20; }
  std::string Title(int kind) const override;

  // Creates the language item.
  void Init() override;

  // Receives the message that the password could not be stored, once per run. By default
  // the message goes to the standard error stream; the GUI shows it in a warning box.
  static void SetPasswordNotice(std::function<void(const std::string&)> notice);

 protected:
  // Creates the recent-files list.
  void AfterConstruction() override;

 private:
  // The application name the password is kept under.
  std::string CredentialApplication() const;

  std::unique_ptr<TFileList> fileList_;
  TLocaleOptions* localeOptions_ = nullptr;  // a child item
  std::string oldLogin_;
  std::string oldPassword_;
  bool passwordChanged_ = false;  // by SetOldPassword during this run
  TOptions* root_ = nullptr;
};

}  // namespace korvel
