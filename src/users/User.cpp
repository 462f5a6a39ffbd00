#include "users/User.h"

#include "base/Resources.h"
#include "model/Properties.h"
#include "users/PasswordHash.h"

namespace korvel {

KORVEL_DEFINE_CLASS(TMUser)

std::string TMUser::TextTemplate(TMObjectClass self, int kind) {
  if (kind == 0) return Str(RS::rsusername);
  return kind == 1 ? Str(RS::rsclassuser) : TMObject::TextTemplate(self, kind);
}

void TMUser::SetDefaults() {
  inherited::SetDefaults();  // the name: "Имя"
  surname_ = Str(RS::rsusersurname);
  patronymic_ = Str(RS::rsuserpatronymic);
  login_ = Str(RS::rsuserlogin);
  passwordVerifier_.clear();
  birthDate_ = 0;
}

void TMUser::AssignFields(TBObject* source) {
  inherited::AssignFields(source);
  auto* src = As<TMUser>(source);
  if (!src) return;
  surname_ = src->surname_;
  patronymic_ = src->patronymic_;
  login_ = src->login_;
  passwordVerifier_ = src->passwordVerifier_;
  birthDate_ = src->birthDate_;
}

void TMUser::SetSurname(const std::string& value) {
  if (value == surname_) return;
  surname_ = value;
  SetModifiedFlag(true);
}

void TMUser::SetPatronymic(const std::string& value) {
  if (value == patronymic_) return;
  patronymic_ = value;
  SetModifiedFlag(true);
}

void TMUser::SetBirthDate(TDateTime value) {
  if (value == birthDate_) return;  // NaN on either side is a change
  birthDate_ = value;
  SetModifiedFlag(true);
}

void TMUser::SetLogin(const std::string& value) { login_ = value; }

void TMUser::SetPassword(std::string_view password) {
  if (CheckPassword(password)) return;
  passwordVerifier_ = password.empty() ? std::string() : MakePasswordVerifier(password);
  SetModifiedFlag(true);
}

void TMUser::SetPasswordVerifier(const std::string& verifier) {
  // A clear password of an older store becomes its verifier. A damaged verifier (or one
  // that costs too much to check) is kept as it is: no password matches it.
  if (!verifier.empty() && !LooksLikePasswordVerifier(verifier)) return SetPassword(verifier);
  if (verifier == passwordVerifier_) return;
  passwordVerifier_ = verifier;
  SetModifiedFlag(true);
}

bool TMUser::CheckPassword(std::string_view password) const {
  if (passwordVerifier_.empty()) return password.empty();
  return CheckPasswordVerifier(passwordVerifier_, password);
}

std::string TMUser::PasswordText() const {
  return HasPassword() ? std::string(kPasswordMask) : std::string();
}

void TMUser::SetPasswordFromWindow(const std::string& text) {
  // The mask is what the windows were given for a password that is set: handed back, it
  // leaves that password as it is.
  if (HasPassword() && text == kPasswordMask) return;
  SetPassword(text);
}

std::string TMUser::DisplayText(int /*kind*/) const {
  return surname_ + " " + GetName() + " " + patronymic_;
}

bool TMUser::IsSystem() const {
  // Compared with the built-in names: a stored user keeps its name whatever the language.
  const std::string name = GetName();
  return name == BuiltinStr(RS::rsuserlogin) || name == BuiltinStr(RS::rsuseradministrator);
}

void TMUser::DefineProperties(std::uint16_t mode, std::int32_t parameter, TPropertyList& list) {
  inherited::DefineProperties(mode, parameter, list);
  list.Add<TPropertyWideString>(pcUserLogin, &login_, "Login", Str(RS::rsuserlogin),
                                [this](const std::string& v) { SetLogin(v); });
  list.Add<TPropertyWideString>(pcUserSurname, &surname_, "Surname", Str(RS::rsusersurname),
                                [this](const std::string& v) { SetSurname(v); });
  list.Add<TPropertyWideString>(pcUserPatronymic, &patronymic_, "Patronymic",
                                Str(RS::rsuserpatronymic),
                                [this](const std::string& v) { SetPatronymic(v); });
  list.Add<TPropertyDate>(pcUserBirthDate, &birthDate_, "BirthDate", Str(RS::rsuserbirthdate),
                          [this](const double& v) { SetBirthDate(v); });
  const bool storing = mode >= 1 && mode <= 6;
  if (storing) {
    list.Add<TPropertyWideString>(
        pcUserPassword, nullptr, "Password", Str(RS::rsuserpassword),
        [this](const std::string& v) { SetPasswordVerifier(v); },
        [this] { return passwordVerifier_; });
  } else {
    list.Add<TPropertyWideString>(
        pcUserPassword, nullptr, "Password", Str(RS::rsuserpassword),
        [this](const std::string& v) { SetPasswordFromWindow(v); },
        [this] { return PasswordText(); });
  }
}

}  // namespace korvel
