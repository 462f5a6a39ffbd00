// TMUser: a person who may use an application of the framework, with personal data, a login
// and a password. The framework offers the class, its editor and the login dialog to the
// applications built on it; the tool itself creates no users.
//
// The password itself is never kept: the user holds only its verifier (users/PasswordHash.h),
// and the property list gives that verifier to the recorders and "*****" to the windows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/DateTime.h"
#include "model/ManagedObject.h"

namespace korvel {

// Property codes of the user.
inline constexpr std::uint32_t pcUserBirthDate = 1025;
inline constexpr std::uint32_t pcUserPatronymic = 1026;
inline constexpr std::uint32_t pcUserSurname = 1027;
inline constexpr std::uint32_t pcUserPassword = 1028;
inline constexpr std::uint32_t pcUserLogin = 3080;

class TMUser : public TMObject {
  KORVEL_CLASS(TMUser, TMObject)

 public:
  static std::uint32_t ClassCode(TBObjectClass) { return 3073; }
  // Kind 0, the name of a new user: "Имя"; kind 1, the class display text: "пользователь".
  static std::string TextTemplate(TMObjectClass self, int kind);
  static std::int32_t ImageIndex(TMObjectClass) { return 35; }

  // What the windows show for a password that is set.
  static constexpr std::string_view kPasswordMask = "*****";

  const std::string& Surname() const { return surname_; }
  const std::string& Patronymic() const { return patronymic_; }
  const std::string& Login() const { return login_; }
  TDateTime BirthDate() const { return birthDate_; }
  bool HasPassword() const { return !passwordVerifier_.empty(); }
  // The verifier of the password; empty when the user has none.
  const std::string& PasswordVerifier() const { return passwordVerifier_; }

  // Each sets Modified only when the value changes (for BirthDate a change from or to an
  // undefined value counts as one).
  void SetSurname(const std::string& value);
  void SetPatronymic(const std::string& value);
  void SetBirthDate(TDateTime value);
  // Assigned as it is; does not mark the user modified.
  void SetLogin(const std::string& value);
  // Sets the password from its clear text (empty: no password) and keeps only its verifier.
  // A password the user already has changes nothing; one longer than kMaxPasswordBytes
  // raises EMObject.
  void SetPassword(std::string_view password);
  // Takes a stored verifier (empty: no password). A text that does not start as a verifier
  // is taken as a clear password, so that nothing but a verifier stays in memory; a damaged
  // verifier, or one whose cost is beyond MostPasswordHashCost, is kept as it is and no
  // password matches it.
  void SetPasswordVerifier(const std::string& verifier);
  // True when `password` is this user's password; a user without a password accepts only
  // the empty text.
  bool CheckPassword(std::string_view password) const;
  // The password as the windows show it: "*****" when one is set, else empty.
  std::string PasswordText() const;

  // "Surname Name Patronymic".
  std::string DisplayText(int kind) const override;
  // The users "Пользователь" and "Администратор" belong to the system and cannot be deleted.
  bool IsSystem() const override;

  // Storage modes (1 to 6) list the password's verifier; the windows' modes "*****", and a
  // text written back there sets the password, except the mask itself, which keeps it.
  void DefineProperties(std::uint16_t mode, std::int32_t parameter, TPropertyList& list) override;
  void SetDefaults() override;
  void AssignFields(TBObject* source) override;

 private:
  void SetPasswordFromWindow(const std::string& text);

  std::string surname_;
  std::string patronymic_;
  std::string login_;
  std::string passwordVerifier_;
  TDateTime birthDate_ = 0;
};

}  // namespace korvel
