/*
 * Keeps two separate option trees in step: the root's own, and the user tree in userOptions_,
 * which is no child of the root. The base walks therefore never reach the user options, so every
 * load, save and Modified here has to visit both trees. Loading goes from the XML files to the
 * registry, and a value found in the later store replaces the earlier one.
 */
#include "settings/Options.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "base/FileTime.h"
#include "platform/Registry.h"
#include "settings/MClassFactory.h"
#include "settings/XMLSettingsFile.h"

namespace korvel {

namespace {

bool FileExists(std::string_view name) {
  std::error_code error;
  return std::filesystem::is_regular_file(ToPath(name), error);
}

// The XML load walk of `item` over the settings file `name`, when it exists and reads as XML.
void LoadXMLFile(std::string_view name, TOptionItem& item) {
  if (!FileExists(name)) return;
  TXMLSettingsFile config{std::string(name)};
  if (config.Loaded()) item.LoadFromXML(config);
}

void SaveXMLFile(std::string_view name, TOptionItem& item) {
  TXMLSettingsFile config{std::string(name)};
  item.SaveToXML(config);
  config.Flush();
}

}  // namespace

TOptions::~TOptions() {
  try {
    // Members are destroyed after this body, so userOptions_ can still be walked and saved here.
    if (AutoSave() && Modified()) SaveXMLFiles();
  } catch (const std::exception&) {
    // A destructor cannot report it; the registry copy is what counts.
  }
}

void TOptions::AfterConstruction() {
  TOptionItem::AfterConstruction();
  // The class is asked through a virtual call, so a derived root can supply its own user options.
  // They have no parent; SetRoot is what ties them to this object.
  userOptions_ = UserOptionsClass().CreateRoot();
  userOptions_->SetRoot(this);
}

TOptionClassRef<TUserOptions> TOptions::UserOptionsClass() const {
  return TOptionClassRef<TUserOptions>::Of<TUserOptions>();
}

std::string TOptions::AppName() const {
  if (const TMClassFactory* factory = ClassFactory()) return factory->AppName();
  return std::string(kDefaultAppName);
}

void TOptions::SetCloseQuery(bool value) {
  // Setting the same value again must not mark the tree modified, since that alone would make the
  // destructor write the files.
  if (value == closeQuery_) return;
  closeQuery_ = value;
  SetModified(true);
}

void TOptions::SetDisplayType(int value) {
  if (value == displayType_) return;
  displayType_ = value;
  SetModified(true);
}

bool TOptions::Modified() const {
  // userOptions_ stays null until AfterConstruction, and the destructor also asks this when an
  // earlier construction step threw.
  return TOptionItem::Modified() || (userOptions_ && userOptions_->Modified());
}

void TOptions::SetDefaults() {
  TOptionItem::SetDefaults();
  // The fields are set directly, because the setters would mark the item modified.
  closeQuery_ = true;
  displayType_ = 1;
}

// With the default names this gives "/Software/VEZ/CustomApp".
std::string TOptions::Path() const { return "/Software/" + RootName() + "/" + AppName(); }

void TOptions::ReadRootValues(TRegistry& registry) {
  closeQuery_ = registry.ReadDWord("CloseQuery") != 0;
  displayType_ = registry.ReadInteger("DisplayType");
}

void TOptions::WriteRootValues(TRegistry& registry) {
  registry.WriteDWord("CloseQuery", closeQuery_ ? 1 : 0);
  registry.WriteInteger("DisplayType", displayType_);
}

void TOptions::LoadAll() {
  // The XML walks come first because they begin with SetDefaults, which would wipe out values
  // already read from the registry.
  LoadXMLFile(kSystemXMLFile, *this);
  LoadXMLFile(kUserXMLFile, *userOptions_);
  LoadFromRegistryAll();
}

void TOptions::LoadFromRegistryAll() {
  try {
    TRegistry registry(TRegAccess::AllAccess);
    registry.SetRootKey(TRegistryRoot::LocalMachine);
    LoadFromRegistry(registry);
    registry.SetRootKey(TRegistryRoot::CurrentUser);
    userOptions_->LoadFromRegistry(registry);
    // Closing stays inside the try block so that a failure here is swallowed too.
    registry.Close();
  } catch (const std::exception&) {
    // A store that cannot be opened or committed: what was read stays, the rest keeps its
    // defaults.
  }
}

void TOptions::SaveAll() {
  TRegistry registry(TRegAccess::AllAccess);
  registry.SetRootKey(TRegistryRoot::LocalMachine);
  SaveToRegistry(registry);
  registry.SetRootKey(TRegistryRoot::CurrentUser);
  userOptions_->SaveToRegistry(registry);
  // Reached only when both walks pass without an exception.
  registry.Close();
}

void TOptions::SaveXMLFiles() {
  SaveXMLFile(kSystemXMLFile, *this);
  SaveXMLFile(kUserXMLFile, *userOptions_);
}

}  // namespace korvel
