/*
 * Divides the user's personal settings between the registry key and the protected credential
 * store, with the login name and recent files in the key and the password in the store. Setters
 * only change memory and mark the item modified; ReadValues and WriteValues do the transfer. Both
 * use the file list without a check, so AfterConstruction must have run first. The notice about an
 * unsaved password is state of the whole process, shared by all instances.
 */
#include "settings/UserOptions.h"

#include <iostream>

#include "base/Resources.h"
#include "platform/CredentialStore.h"
#include "platform/Registry.h"
#include "settings/Options.h"

namespace korvel {

namespace {

constexpr std::string_view kPasswordValue = "OldPassword";

struct PasswordNoticeState {
  std::function<void(const std::string&)> notice = [](const std::string& message) {
    std::cerr << message << '\n';
  };
  bool said = false;
};

PasswordNoticeState& NoticeState() {
  static PasswordNoticeState state;
  return state;
}

void NotifyPasswordNotStored() {
  PasswordNoticeState& state = NoticeState();
  if (state.said) return;
  // Set before the call, so a handler that triggers another failed save does not get a second
  // message.
  state.said = true;
  if (state.notice) state.notice(Str(RS::rspasswordnotstored));
}

}  // namespace

TUserOptions::~TUserOptions() = default;

// Clears the flag as well, so a new handler hears of the next failure even if an earlier one was
// already reported. An empty function silences the message.
void TUserOptions::SetPasswordNotice(std::function<void(const std::string&)> notice) {
  NoticeState().notice = std::move(notice);
  NoticeState().said = false;
}

void TUserOptions::Init() {
  TOptionItem::Init();
  localeOptions_ = LocaleOptionsClass().CreateChild(*this, -1);
}

void TUserOptions::AfterConstruction() {
  TOptionItem::AfterConstruction();
  fileList_ = std::make_unique<TFileList>(this, "OldFileList");
}

TOptionClassRef<TLocaleOptions> TUserOptions::LocaleOptionsClass() const {
  return TOptionClassRef<TLocaleOptions>::Of<TLocaleOptions>();
}

void TUserOptions::SetOldLogin(std::string_view value) {
  if (value == oldLogin_) return;
  oldLogin_ = value;
  SetModified(true);
}

// Setting an equal value leaves passwordChanged_ alone, and WriteValues consults that flag before
// removing an entry from the store.
void TUserOptions::SetOldPassword(std::string_view value) {
  if (value == oldPassword_) return;
  oldPassword_ = value;
  passwordChanged_ = true;
  SetModified(true);
}

std::string TUserOptions::Path() const { return root_ ? root_->Path() : "/Software"; }

std::string TUserOptions::Title(int kind) const {
  return TitleByKind(kind, Str(RS::rsott_user), Str(RS::rsotc_user), Str(RS::rsotl_user));
}

std::string TUserOptions::CredentialApplication() const {
  return root_ ? root_->AppName() : std::string(TOptions::kDefaultAppName);
}

void TUserOptions::ReadValues(TRegistry& registry) {
  fileList_->Load(registry);
  if (!StoresLogin()) return;
  // Fields are assigned directly, not through the setters, so loading neither marks the item
  // modified nor counts as a password change.
  oldLogin_ = registry.ValueExists("OldLogin") ? registry.ReadString("OldLogin") : std::string();
  std::string secret;
  if (TCredentialStore::Current().Load(CredentialApplication(), kPasswordValue, secret) ==
      TCredentialStatus::Done)
    oldPassword_ = secret;
  else
    oldPassword_ =
        registry.ValueExists(kPasswordValue) ? registry.ReadString(kPasswordValue) : std::string();
}

void TUserOptions::WriteValues(TRegistry& registry) {
  fileList_->Save(registry);
  if (!StoresLogin()) return;
  registry.WriteString("OldLogin", oldLogin_);
  TCredentialStore& store = TCredentialStore::Current();
  if (oldPassword_.empty()) {
    // Only a password cleared during the run is removed: one that could not be read (an
    // unreachable store) must not be lost.
    if (passwordChanged_) store.Remove(CredentialApplication(), kPasswordValue);
    registry.DeleteValue(kPasswordValue);
    return;
  }
  // The plain copy is deleted only after the store reports Done, so a failed save does not remove
  // it.
  if (store.Save(CredentialApplication(), kPasswordValue, oldPassword_) == TCredentialStatus::Done)
    registry.DeleteValue(kPasswordValue);  // a plain copy from older versions
  else
    NotifyPasswordNotStored();
}

}  // namespace korvel
