// TOptions: the root of the options tree, stored under the local machine's root of the
// registry, and owner of the user options (stored under the current user's root). There is
// one root per process, made and owned by the application class factory.
//
// The root's key is "/Software/<RootName>/<AppName>" (one key name: "/" is an ordinary
// character of registry key names), directly below the registry root; the user options use
// the same name below the current user's root, with the keys of the recent files and the
// language below it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "settings/OptionItem.h"
#include "settings/UserOptions.h"

namespace korvel {

class TOptions : public TOptionItem {
 public:
  // The application name when no class factory tells another.
  static constexpr std::string_view kDefaultAppName = "CustomApp";
  // The settings files looked for in the current folder at start.
  static constexpr std::string_view kSystemXMLFile = "SysTest.xml";
  static constexpr std::string_view kUserXMLFile = "UserTest.xml";

  explicit TOptions(TCreateKey key) : TOptionItem(key) {}
  // Saves the XML settings files when AutoSave and Modified (errors are swallowed here), then
  // destroys the user options and the tree.
  ~TOptions() override;

  TUserOptions& UserOptions() const { return *userOptions_; }

  // Ask before the main window closes (default true).
  bool CloseQuery() const { return closeQuery_; }
  void SetCloseQuery(bool value);
  // How the recent-files menu shows file names (default 1, see TFileList::DisplayType).
  int DisplayType() const { return displayType_; }
  void SetDisplayType(int value);

  // The class of the user options the root creates.
  virtual TOptionClassRef<TUserOptions> UserOptionsClass() const;
  // The second part of the key path: "VEZ" here.
  virtual std::string RootName() const { return "VEZ"; }
  // The application's name, asked of the class factory; kDefaultAppName without one.
  virtual std::string AppName() const;
  // Whether destroying a modified root saves the XML settings files.
  virtual bool AutoSave() const { return true; }

  // Start-up: the XML settings files of the current folder when they exist (SysTest.xml
  // for the root tree, UserTest.xml for the user tree), then LoadFromRegistryAll.
  void LoadAll();
  // Loads the root tree from the local machine's root and the user tree from the current
  // user's root. A store that cannot be read leaves the defaults; nothing raises.
  void LoadFromRegistryAll();
  // Saves both trees the same way; a tree whose key can be neither created nor opened is
  // skipped (a machine store without write rights); other errors reach the caller.
  void SaveAll();
  // Runs the XML save walks of both trees over SysTest.xml and UserTest.xml; a file is
  // written only when some item wrote a value.
  void SaveXMLFiles();

  // CloseQuery (DWORD, non-zero is true) and DisplayType (DWORD) in the open key. The walks
  // do not call these: both values keep their defaults from run to run.
  void ReadRootValues(TRegistry& registry) override;
  void WriteRootValues(TRegistry& registry) override;

  bool Modified() const override;
  void SetDefaults() override;
  std::string KeyName() const override { return "RootMachine"; }
  // "/Software/", RootName, "/", AppName.
  std::string Path() const override;

 protected:
  // Creates the user options.
  void AfterConstruction() override;

 private:
  std::unique_ptr<TUserOptions> userOptions_;
  bool closeQuery_ = true;
  int displayType_ = 1;
};

}  // namespace korvel
